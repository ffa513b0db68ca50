#pragma once
// An axis-aligned box in world space: what a collider covers or a renderer occupies, for overlap,
// nearest-point and view-volume tests.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f}; // half the size on each axis

    Bounds() = default;
    Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}
    static Bounds fromMinMax(const glm::vec3& min, const glm::vec3& max) {
        return Bounds((min + max) * 0.5f, max - min);
    }

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    bool contains(const glm::vec3& p) const;
    bool intersects(const Bounds& other) const;
    // The point of the box nearest to p (p itself when inside).
    glm::vec3 closestPoint(const glm::vec3& p) const;
    void encapsulate(const glm::vec3& p);
    // The box around this box after `m`: rotated boxes grow, as they must to stay axis-aligned.
    Bounds transformed(const glm::mat4& m) const;
};

} // namespace engine
