#pragma once
// The triangle meshes Bullet collides with, each made once (the vertex arrays and the tree over the
// triangles, which is the costly part) and shared by every collider given the same triangles, in this
// engine or a later one: a scene loaded again finds its ground's trees already built. The meshes are kept
// unscaled; a collider on a scaled object views the shared mesh through a scaled shape of its own.
// Physics sources only.
#include <btBulletDynamicsCommon.h>
#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace engine {

class MeshShapeCache {
public:
    struct Mesh {
        std::vector<glm::vec3> vertices;
        std::vector<int> given;   // the indices as given, to tell the same triangles again
        std::vector<int> indices; // the triangles whose three indices are in range, if not all are
        std::unique_ptr<btTriangleIndexVertexArray> array;
        std::unique_ptr<btBvhTriangleMeshShape> shape;
        std::uint64_t hash = 0;
        std::uint64_t lastUse = 0;
        std::size_t bytes() const;
    };

    // The mesh of these triangles, made now or found among those made before; null when no triangle has
    // its three indices in range.
    static std::shared_ptr<Mesh> get(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices);
    // How many meshes (each with its tree) this process has made.
    static long built();
};

} // namespace engine
