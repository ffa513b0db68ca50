#include "engine/render/MeshRenderer.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

namespace engine {

Bounds MeshRenderer::bounds() const {
    // Without a mesh the renderer is a point at its object, so visibility still means something.
    const Bounds local = mesh ? mesh->bounds() : Bounds{};
    return local.transformed(transform().localToWorldMatrix());
}

} // namespace engine

using engine::MeshRenderer;
DT_REGISTER(MeshRenderer, engine::Renderer) {
    DT_FIELDS(c, emissive, castShadows, drawDistance);
    c.property("meshName", [](MeshRenderer& r) { return r.mesh ? r.mesh->name() : std::string(); });
}
