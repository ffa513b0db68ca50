/*
 * Tests and grows a box held as centre and half extents; touching faces count as inside or
 * overlapping.
 */
#include "engine/core/Bounds.h"

#include <cmath>
#include <glm/common.hpp>

namespace engine {

bool Bounds::contains(const glm::vec3& p) const {
    const glm::vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

bool Bounds::intersects(const Bounds& o) const {
    const glm::vec3 d = glm::abs(center - o.center), r = extents + o.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
}

glm::vec3 Bounds::closestPoint(const glm::vec3& p) const {
    return glm::clamp(p, min(), max());
}

// A default box is a point at the origin, so growing one keeps the origin inside.
void Bounds::encapsulate(const glm::vec3& p) {
    *this = fromMinMax(glm::min(min(), p), glm::max(max(), p));
}

Bounds Bounds::transformed(const glm::mat4& m) const {
    Bounds out;
    out.center = glm::vec3(m * glm::vec4(center, 1.0f));
    // Absolute entries add up each axis's reach: a quarter turn about z gives x the old y extent.
    for (int row = 0; row < 3; ++row)
        out.extents[row] = std::abs(m[0][row]) * extents.x + std::abs(m[1][row]) * extents.y +
                           std::abs(m[2][row]) * extents.z;
    return out;
}

} // namespace engine
