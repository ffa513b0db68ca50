#pragma once
// A checkpoint route as a level designer gives it: where it starts, which way, how long, and which way to
// go at each junction ("S" straight on, "L" left, "R" right, one letter per junction, straight on once
// they run out). The route follows the city's lanes from there, so every gate stands on a carriageway
// and the way from one to the next is one a car can drive.
#include "packages/streets/LaneGraph.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace content {

struct RouteGate {
    glm::vec3 point{0.0f};                 // on the lane's centre line
    glm::vec3 direction{0.0f, 0.0f, 1.0f}; // the way the route drives through it
    float distance = 0.0f;                 // along the route from its start
};

struct LaneRouteSpec {
    glm::vec3 start{0.0f};
    glm::vec3 heading{0.0f, 0.0f, 1.0f};
    float length = 600.0f;  // metres to the finish, along the lanes
    float spacing = 120.0f; // metres between gates, at most
    std::string turns;
};

class LaneRoute {
public:
    // The start gate, the gates between and the finish (the last), none inside a junction. Empty when no
    // lane runs near `start` the way of `heading`; shorter than asked when the lanes end first.
    static std::vector<RouteGate> trace(const packages::LaneGraph& lanes, const LaneRouteSpec& spec);
};

} // namespace content
