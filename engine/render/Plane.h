#pragma once
// A plane as normal and distance (points p with dot(normal, p) + distance = 0), and the view-volume
// test against a set of them.
#include "engine/core/Bounds.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>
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

// The six planes (left, right, bottom, top, near, far; normals inwards) of the volume a view-projection
// matrix maps onto OpenGL's clip cube.
inline std::array<Plane, 6> planesFromMatrix(const glm::mat4& m) {
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const glm::vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> planes;
    for (int i = 0; i < 6; ++i) {
        const glm::vec3 n(raw[i]);
        const float len = glm::length(n);
        planes[static_cast<std::size_t>(i)] = {n / len, raw[i].w / len};
    }
    return planes;
}

} // namespace engine
