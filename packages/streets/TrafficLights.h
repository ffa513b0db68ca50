#pragma once
// Runs the street network's traffic lights in game time: the lights' clock advances with the scaled
// frame time (and so stops while the game is frozen). Drivers and walkers ask it for the light or the
// crossing they face; the console reads a junction's phase through its operations.
#include "packages/streets/StreetNetwork.h"

#include "engine/core/Component.h"

#include <memory>
#include <string>

namespace packages {

class TrafficLights : public engine::Behaviour {
public:
    std::shared_ptr<const StreetNetwork> network;
    float clock = 0.0f; // seconds of game time the lights have run

    void Update() override;

    LightState lightAt(int lane) const;
    bool crossingOpen(int crossing) const;
    int JunctionPhase(int junction);
    std::string LaneLight(int lane);
    bool CrossingOpen(int crossing);
    int junctionCount() const;
};

} // namespace packages
