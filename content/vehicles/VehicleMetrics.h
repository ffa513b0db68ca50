#pragma once
// What the physics side needs to fit a body, a collider and wheels to a vehicle of one style without
// reading its meshes: all in the vehicle root's space (+z forward, +y up, left at -x), with the root on
// the ground under the middle of the wheelbase when the vehicle stands at rest.
#include "content/vehicles/VehicleLook.h"

#include <glm/vec3.hpp>

#include <array>

namespace content::vehicles {

struct VehicleMetrics {
    VehicleStyle style = VehicleStyle::Hatchback;
    // Wheel centres at rest: cars FL, FR, RL, RR; the motorbike front then rear (wheelCount 2).
    std::array<glm::vec3, 4> wheels{};
    int wheelCount = 4;
    float wheelRadius = 0.0f, wheelWidth = 0.0f;
    float wheelbase = 0.0f; // front axle to rear axle
    float track = 0.0f;     // left wheel centre to right; 0 for the motorbike
    // A box round the body from its sills to its roof, for a collider.
    glm::vec3 chassisCentre{0.0f}, chassisHalfExtents{0.0f};
    float mass = 0.0f; // kg, a suggestion
    // The root's height above the ground at rest: the wheels' bottoms then touch y = 0.
    float rideHeight = 0.0f;
    glm::vec3 sitPoint{0.0f}; // where the driver's hips go
    // The door hinges (front edge of each front door, at mid height); the motorbike has none.
    glm::vec3 doorL{0.0f}, doorR{0.0f};
    // Where someone stands to get in: beside the driver's door, on the ground; beside the bike's seat.
    glm::vec3 driverDoor{0.0f};

    static const VehicleMetrics& of(VehicleStyle style);
    // The name of the pivot of wheel `i` in `wheels`: "WheelFL" ... or "WheelFront", "WheelRear".
    static const char* wheelName(VehicleStyle style, int i);
};

} // namespace content::vehicles
