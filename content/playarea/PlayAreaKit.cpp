/*
 * Gives an object a mesh and a colour to be drawn with, and builds coloured child objects on top
 * of that.
 */
#include "content/playarea/PlayAreaKit.h"

namespace content {

engine::MeshRenderer* show(engine::GameObject& o, std::shared_ptr<engine::Mesh> mesh, glm::vec4 colour) {
    auto* r = o.addComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->colour = colour;
    return r;
}

engine::GameObject* part(engine::Transform& parent, const char* name, std::shared_ptr<engine::Mesh> mesh,
                         glm::vec3 at, glm::vec4 colour, glm::vec3 euler) {
    // Parented from the start, so the position and angles below are relative to the parent.
    engine::GameObject* o = engine::GameObject::create(name, &parent);
    o->transform().setLocalPosition(at);
    o->transform().setLocalEulerAngles(euler);
    show(*o, std::move(mesh), colour);
    return o;
}

} // namespace content
