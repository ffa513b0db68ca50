#pragma once
// A collision volume made of triangles, for static level geometry (streets, buildings, ramps). Its centre
// shifts the triangles as it shifts any other volume, so one mesh can serve objects with different pivots.
#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider final : public Collider {
public:
    // Three indices per triangle into `vertices`, in the object's own space.
    void setMesh(std::vector<glm::vec3> vertices, std::vector<int> indices);
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    ShapeDesc shapeDesc() const override;

    // How many triangle trees (the costly part of a mesh) this process has built. Colliders given the
    // same triangles share one tree, in this engine or a later one; scale on the object does not need a
    // tree of its own either.
    static long treesBuilt();
    // Builds the tree of these triangles now, on any thread, so that a collider given them later finds it
    // made: a level can have its ground's trees built while the rest of it is being put together.
    static void prepare(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices);

private:
    std::vector<glm::vec3> vertices_;
    std::vector<int> indices_;
};

} // namespace engine
