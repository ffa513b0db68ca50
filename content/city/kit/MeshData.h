#pragma once
// Geometry on the CPU side while the kit builds it: flat-shaded triangles with colours and texture
// coordinates. It can be transformed into another (static batching) and turned into a shared engine mesh.
#include "engine/render/Mesh.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace content::kit {

struct MeshData {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec4> colours;
    std::vector<glm::vec2> uvs;
    std::vector<float> layers; // of a layered texture; empty: layer 0
    std::vector<std::uint32_t> indices;

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }

    // Appends `other` moved by `transform`; normals follow the inverse transpose, so they stay at right
    // angles to their faces under non-uniform scale, and a mirroring transform keeps faces turned out.
    // Where one side has colours, texture coordinates or layers and the other none, the other's are
    // white, 0 and layer 0, so every list stays as long as the positions.
    void append(const MeshData& other, const glm::mat4& transform = glm::mat4(1.0f));
    std::shared_ptr<engine::Mesh> toMesh(std::string name) const;
};

} // namespace content::kit
