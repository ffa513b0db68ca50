#pragma once
// Walks a character round a loop of points by driving its character mover; it can be held for a time
// (or until told) and sent on again from the point it was heading for.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

#include <vector>

namespace packages {

class ThirdPersonCharacter;

class WaypointMover : public engine::Behaviour {
public:
    std::vector<glm::vec3> waypoints;
    bool relative = false;       // the points are offsets from where the mover first starts
    float arriveDistance = 0.6f; // horizontal distance at which a point counts as reached
    float moveAmount = 0.4f;     // the length of the move handed to the mover: a walk
    engine::Ref<ThirdPersonCharacter> character;

    int current = 0;
    bool paused = false;
    float pauseLeft = 0.0f; // seconds; 0 while held without a limit
    int laps = 0;

    void Start() override;
    void Update() override;

    // Holds the walk for `seconds`; 0 or less holds it until resume().
    void pause(float seconds);
    void resume();

private:
    bool resolved_ = false;
};

} // namespace packages
