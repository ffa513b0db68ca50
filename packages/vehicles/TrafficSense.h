#pragma once
// What a traffic driver asks of the world round it: the light it faces, the vehicle and the person in
// the way along its path, and who else is in or coming into the junction ahead. The traffic manager
// answers for the scene; tests answer from their own cars and people. Answers go into the driver's
// own buffers, so asking never allocates.
#include "packages/streets/JunctionSignals.h"

#include <glm/vec3.hpp>

#include <limits>

namespace packages {

// The stretch of lane centre line a driver is about to cover, from the point level with the vehicle's
// centre onwards, sampled evenly.
struct LanePath {
    const glm::vec3* points = nullptr;
    int count = 0;
    float spacing = 2.0f;       // metres between samples
    const int* lanes = nullptr; // the lanes the path runs over, in order; the first is the one driven
    int laneCount = 0;

    float length() const { return count > 1 ? spacing * static_cast<float>(count - 1) : 0.0f; }
    // How far along the path `point` lies, when it is within `halfWidth` of the centre line (measured on
    // the ground); negative when it is beside, behind or beyond the path. `lateral`, when given, takes
    // its distance from the centre line.
    float along(const glm::vec3& point, float halfWidth, float* lateral = nullptr) const;
    // The path's direction (unit, horizontal) at a distance along it.
    glm::vec3 directionAt(float distance) const;
};

// Something in the way along the path.
struct SensedObstacle {
    float distance = std::numeric_limits<float>::infinity(); // along the path to its centre
    float speed = 0.0f;  // its speed along the path (negative when it comes towards the driver)
    float length = 0.0f; // its extent along the path
    bool found() const { return distance < std::numeric_limits<float>::infinity(); }
};

// A vehicle on a movement through a junction that crosses or merges with the driver's own.
struct JunctionVehicle {
    bool inside = false;   // already on its movement through the junction
    float distance = 0.0f; // from its front to the junction's entry; 0 when inside
    float speed = 0.0f;
    int approach = -1; // the road lane it comes in on
};

class TrafficSense {
public:
    virtual ~TrafficSense() = default;
    // The light the driver sees on `lane` now (green where no light governs it).
    virtual LightState lightAt(int lane) = 0;
    // The nearest other vehicle whose body comes within `halfWidth` of the path's centre line.
    virtual SensedObstacle vehicleAhead(const LanePath& path, float halfWidth) = 0;
    // The nearest person within `halfWidth` of the path's centre line.
    virtual SensedObstacle personAhead(const LanePath& path, float halfWidth) = 0;
    // Other vehicles in `connector`'s junction, or on a lane into it and about to take a movement there,
    // whose movement crosses or merges with `connector`. Writes at most `capacity` of them, the nearest
    // to the junction first, and returns how many it wrote.
    virtual int junctionTraffic(int connector, JunctionVehicle* out, int capacity) = 0;
};

} // namespace packages
