#pragma once
// A half-line from an origin along a unit direction: what a camera casts through a screen point.
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(const glm::vec3& o, const glm::vec3& d)
        : origin(o), direction(glm::length(d) > 0.0f ? glm::normalize(d) : d) {}
    glm::vec3 getPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
