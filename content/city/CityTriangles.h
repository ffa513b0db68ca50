#pragma once
// Triangles gathered for a static mesh collider (engine::MeshCollider): the ground's tiles, the streets.
#include "content/city/kit/MeshData.h"

#include <glm/vec3.hpp>

#include <vector>

namespace content {

struct CityTriangles {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
    void add(const kit::MeshData& mesh);
};

} // namespace content
