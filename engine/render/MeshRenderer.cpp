#include "engine/render/MeshRenderer.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

namespace engine {

Bounds MeshRenderer::bounds() const {
    // A mesh never changes its vertices, so its id and the world stamp (never 0) tell when the box is
    // stale.
    const std::uint64_t stamp = transform().worldStamp();
    const std::uint64_t meshId = mesh ? mesh->id() : 0;
    if (stamp == boundsStamp_ && meshId == boundsMesh_) return bounds_;
    // Without a mesh the renderer is a point at its object, so visibility still means something.
    const Bounds local = mesh ? mesh->bounds() : Bounds{};
    bounds_ = local.transformed(transform().localToWorldMatrix());
    boundsStamp_ = stamp;
    boundsMesh_ = meshId;
    return bounds_;
}

} // namespace engine

using engine::MeshRenderer;
DT_REGISTER(MeshRenderer, engine::Renderer) {
    DT_FIELDS(c, emissive, castShadows, drawDistance);
    c.property("meshName", [](MeshRenderer& r) { return r.mesh ? r.mesh->name() : std::string(); });
}
