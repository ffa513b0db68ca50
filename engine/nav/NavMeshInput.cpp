/*
 * Gathers the triangles a navigation mesh is built from into one shared vertex and index list,
 * with an area id per triangle. Boxes and quads are turned into corners and triangles first, then
 * go through addTriangles(), which does the checking and appending for them. The bounds are worked
 * out from the vertices on each call, so they follow later additions.
 */
#include "engine/nav/NavMeshInput.h"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/trigonometric.hpp>
#include <stdexcept>

namespace engine {

void NavMeshInput::addTriangles(const std::vector<glm::vec3>& verts, const std::vector<std::uint32_t>& tris,
                                int area) {
    if (tris.size() % 3 != 0) throw std::invalid_argument("triangle indices come in threes");
    if (area < 0 || area > NavArea::MaxArea) throw std::invalid_argument("area id out of range");
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // Every index is checked before anything is appended, so a rejected call leaves the input as
    // it was.
    for (std::uint32_t i : tris)
        if (i >= verts.size()) throw std::out_of_range("triangle index past the vertices");
    vertices.insert(vertices.end(), verts.begin(), verts.end());
    // Indices count from the start of `verts`; with 8 vertices already stored, index 2 becomes 10.
    for (std::uint32_t i : tris)
        indices.push_back(base + i);
    triangleAreas.insert(triangleAreas.end(), tris.size() / 3, static_cast<std::uint8_t>(area));
}

void NavMeshInput::addBox(const glm::vec3& center, const glm::vec3& size, const glm::quat& rotation,
                          int area) {
    const glm::vec3 h = size * 0.5f;
    std::vector<glm::vec3> v;
    v.reserve(8);
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks the sign on one axis: i = 5 (bits 1 and 4) is the corner +x, -y, +z.
        // The index table below relies on this numbering.
        const glm::vec3 corner((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        v.push_back(center + rotation * corner);
    }
    // Outward faces; the builder does not depend on winding, but a consistent one keeps exports sane.
    const std::vector<std::uint32_t> tris = {
        2, 6, 7, 2, 7, 3, // top (+y)
        0, 1, 5, 0, 5, 4, // bottom
        0, 2, 3, 0, 3, 1, // -z
        4, 5, 7, 4, 7, 6, // +z
        0, 4, 6, 0, 6, 2, // -x
        1, 3, 7, 1, 7, 5, // +x
    };
    addTriangles(v, tris, area);
}

void NavMeshInput::addQuad(const glm::vec3& center, const glm::vec2& size, int area, float yawDegrees) {
    const glm::quat yaw = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    const glm::vec2 h = size * 0.5f;
    const std::vector<glm::vec3> v = {
        center + yaw * glm::vec3(-h.x, 0, -h.y),
        center + yaw * glm::vec3(h.x, 0, -h.y),
        center + yaw * glm::vec3(h.x, 0, h.y),
        center + yaw * glm::vec3(-h.x, 0, h.y),
    };
    // This order makes both triangles face +y, like the top of a box.
    addTriangles(v, {0, 3, 2, 0, 2, 1}, area);
}

glm::vec3 NavMeshInput::boundsMin() const {
    if (vertices.empty()) return glm::vec3(0);
    // Starting from a real vertex keeps the origin out: for x from 10 to 20 the minimum is 10, not
    // 0.
    glm::vec3 m = vertices.front();
    for (auto& v : vertices)
        m = glm::min(m, v);
    return m;
}

glm::vec3 NavMeshInput::boundsMax() const {
    if (vertices.empty()) return glm::vec3(0);
    glm::vec3 m = vertices.front();
    for (auto& v : vertices)
        m = glm::max(m, v);
    return m;
}

} // namespace engine
