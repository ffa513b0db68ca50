#pragma once
// The shortest turn that carries one direction onto another, as marks and effects are laid on surfaces.
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

inline glm::quat rotationFromTo(const glm::vec3& from, const glm::vec3& to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf <= 0.0f || lt <= 0.0f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 a = from / lf, b = to / lt;
    const float d = glm::dot(a, b);
    if (d < -0.999999f) {
        // Opposite directions: half a turn about any axis across them.
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), a);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 1, 0), a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const glm::vec3 c = glm::cross(a, b);
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

} // namespace game
