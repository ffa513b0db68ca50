#pragma once
// The frame-time readout across the top of the screen: a smoothed frame duration shown in milliseconds
// and frames per second on the overlay.
#include "engine/core/Component.h"

#include <string>

namespace game {

class FPSDisplay : public engine::Behaviour {
public:
    // Smoothed duration of a frame in seconds, from the real (unscaled) frame time.
    float deltaTime = 0.0f;

    void Update() override;
    void OnGUI() override;

    // "16.7 ms (60 fps)" for a duration of a sixtieth of a second.
    static std::string formatLabel(float seconds);
};

} // namespace game
