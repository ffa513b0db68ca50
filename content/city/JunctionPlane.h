#pragma once
// The plane a junction is laid in: level with its roads' ends where they meet it, so a junction on the
// slope joins its roads without a step, and flat whatever rises beside it. The road surface and the
// lanes that cross the junction both stand on it.
#include "content/city/CityLayout.h"

#include <glm/vec2.hpp>

#include <vector>

namespace content {

struct JunctionPlane {
    glm::vec2 centre{0.0f};
    float y = 0.0f;
    glm::vec2 slope{0.0f}; // rise per metre along x and z

    float height(float x, float z) const;

    // Through the ground's height at the ends of the node's roads (its stop lines), or around its
    // turning circle at a dead end.
    static JunctionPlane of(const CityLayout& city, int node);
    // Fitted by least squares through the ground's height at `ends`.
    static JunctionPlane through(const CityTerrain& ground, glm::vec2 centre,
                                 const std::vector<glm::vec2>& ends);
};

} // namespace content
