#pragma once
// A plane as normal and distance (points p with dot(normal, p) + distance = 0), and the view-volume
// test against a set of them.
#include "engine/core/Bounds.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <span>

namespace engine {

struct Plane {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    float distanceToPoint(const glm::vec3& p) const { return glm::dot(normal, p) + distance; }
    bool getSide(const glm::vec3& p) const { return distanceToPoint(p) > 0.0f; }
};

// True when the box is inside or crosses every plane (normals point inwards). Conservative: a box
// just outside a corner of the volume may still pass, which only costs drawing it.
inline bool testPlanesAABB(std::span<const Plane> planes, const Bounds& b) {
    for (const Plane& p : planes) {
        const float reach = glm::dot(glm::abs(p.normal), b.extents);
        if (p.distanceToPoint(b.center) + reach < 0.0f) return false;
    }
    return true;
}

} // namespace engine
