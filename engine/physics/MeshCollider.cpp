/*
 * Hands its triangles to the shared shape cache, which builds one tree for equal meshes.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Registry.h"
#include "engine/physics/detail/BulletState.h"

namespace engine {

void MeshCollider::setMesh(std::vector<glm::vec3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    impl().meshFresh = false;
    shapeChanged();
}

Collider::ShapeDesc MeshCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Mesh;
    // Points at this collider's own lists without copying, so the description must not outlive it.
    d.vertices = &vertices_;
    d.indices = &indices_;
    return d;
}

long MeshCollider::treesBuilt() {
    return MeshShapeCache::built();
}

void MeshCollider::prepare(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices) {
    // The result can be dropped: the cache keeps its own reference, within its idle budget.
    MeshShapeCache::get(vertices, indices);
}

} // namespace engine

using engine::MeshCollider;
DT_REGISTER(MeshCollider, engine::Collider) {
    c.property("triangleCount", [](MeshCollider& m) { return static_cast<int>(m.indices().size() / 3); });
}
