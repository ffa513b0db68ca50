#include "content/playarea/PlayAreaKit.h"

namespace content {

engine::MeshRenderer* show(engine::GameObject& o, std::shared_ptr<engine::Mesh> mesh, glm::vec4 colour) {
    auto* r = o.addComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->colour = colour;
    return r;
}

} // namespace content
