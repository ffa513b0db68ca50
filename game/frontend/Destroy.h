#pragma once
// Removes its object a fixed time after the object starts.
#include "engine/core/Component.h"

namespace game {

class Destroy : public engine::Behaviour {
public:
    // Seconds of game time from Start to the removal.
    float time = 0.0f;

    void Start() override;
};

} // namespace game
