#pragma once
// Where the missions put the player, and the friend's destination: the city's ground must hold each.
#include <glm/vec3.hpp>

namespace citytest {

struct FixedPlace {
    const char* what;
    glm::vec3 at;
};

inline constexpr FixedPlace kFixedPlaces[] = {
    {"level 2 start", {360.6444f, -91.16698f, 137.0129f}},
    {"level 4 start", {-61.412f, -96.308f, -388.539f}},
    {"level 6 start", {272.77f, -91.099f, 115.27f}},
    {"level 9 start", {-75.82f, -99.993f, -23.45f}},
    {"level 14 start", {9.1f, -98.465f, -114.98f}},
    {"friend's destination", {-70.51f, -99.997f, -13.194f}},
};

} // namespace citytest
