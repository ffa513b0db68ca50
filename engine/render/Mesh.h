#pragma once
// Triangle geometry shared by any number of renderers: positions, normals and indices, with its
// local bounds. Front faces wind clockwise seen from outside, so cross(b - a, c - a) points out.
#include "engine/core/Bounds.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Mesh {
public:
    // Normals left empty are computed from the faces (smooth, area-weighted).
    static std::shared_ptr<Mesh> fromArrays(std::vector<glm::vec3> vertices,
                                            std::vector<std::uint32_t> indices,
                                            std::vector<glm::vec3> normals = {}, std::string name = "mesh");

    // With a colour per vertex (multiplied with the renderer's colour and texture) and texture
    // coordinates; either may be left empty (white, and no texture lookup). Lists of another length than
    // the vertices are dropped.
    static std::shared_ptr<Mesh> fromArrays(std::vector<glm::vec3> vertices,
                                            std::vector<std::uint32_t> indices,
                                            std::vector<glm::vec3> normals, std::vector<glm::vec4> colours,
                                            std::vector<glm::vec2> uvs, std::string name);
    // And a layer of a layered texture (Texture::layered) for each vertex; left empty, layer 0.
    static std::shared_ptr<Mesh> fromArrays(std::vector<glm::vec3> vertices,
                                            std::vector<std::uint32_t> indices,
                                            std::vector<glm::vec3> normals, std::vector<glm::vec4> colours,
                                            std::vector<glm::vec2> uvs, std::vector<float> layers,
                                            std::string name);

    // Primitives centred on the origin, Y up, in the usual unit sizes.
    static std::shared_ptr<Mesh> box(const glm::vec3& size = glm::vec3(1.0f));
    static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int rings = 16, int segments = 24);
    static std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2.0f, int rings = 16,
                                         int segments = 24);
    static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    // In the XZ plane facing +Y.
    static std::shared_ptr<Mesh> plane(float size = 10.0f, int subdivisions = 10);

    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<glm::vec4>& colours() const { return colours_; } // empty: white
    const std::vector<glm::vec2>& uvs() const { return uvs_; }         // empty: none
    const std::vector<float>& layers() const { return layers_; }       // empty: layer 0
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const Bounds& bounds() const { return bounds_; }
    const std::string& name() const { return name_; }
    // Unique for the process's life; render backends key their uploads by it.
    std::uint64_t id() const { return id_; }

    Mesh(std::vector<glm::vec3> vertices, std::vector<glm::vec3> normals, std::vector<std::uint32_t> indices,
         std::string name);

private:
    std::vector<glm::vec3> vertices_, normals_;
    std::vector<glm::vec4> colours_;
    std::vector<glm::vec2> uvs_;
    std::vector<float> layers_;
    std::vector<std::uint32_t> indices_;
    Bounds bounds_;
    std::string name_;
    std::uint64_t id_;
};

} // namespace engine
