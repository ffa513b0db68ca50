#pragma once
// An axis-aligned box in world space, the shape visibility and picking test renderers by.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f}; // half the size on each axis

    static Bounds fromMinMax(const glm::vec3& lo, const glm::vec3& hi) {
        return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }

    bool contains(const glm::vec3& p) const {
        const glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool intersects(const Bounds& o) const {
        const glm::vec3 d = glm::abs(o.center - center), r = extents + o.extents;
        return d.x <= r.x && d.y <= r.y && d.z <= r.z;
    }
    void encapsulate(const glm::vec3& p) { *this = fromMinMax(glm::min(min(), p), glm::max(max(), p)); }

    // The box around this box after `m`: rotated boxes grow, as they must to stay axis-aligned.
    Bounds transformed(const glm::mat4& m) const {
        Bounds out;
        out.center = glm::vec3(m * glm::vec4(center, 1.0f));
        for (int row = 0; row < 3; ++row)
            out.extents[row] = std::abs(m[0][row]) * extents.x + std::abs(m[1][row]) * extents.y +
                               std::abs(m[2][row]) * extents.z;
        return out;
    }
};

} // namespace engine
