#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/render/RenderService.h"

namespace engine {

// Registered for the whole life of the component, not only while enabled: switching a renderer off
// is itself a way of leaving every camera's view, and its object hears about it.
void Renderer::Awake() {
    Engine::current().ensureService<RenderService>().addRenderer(*this);
}

void Renderer::OnDestroy() {
    if (auto* s = Engine::current().service<RenderService>()) s->removeRenderer(*this);
}

} // namespace engine

using engine::Renderer;
DT_REGISTER(Renderer, engine::Behaviour) {
    DT_FIELDS(c, colour);
    c.property("isVisible", [](Renderer& r) { return r.isVisible(); });
    c.property("boundsCenter", [](Renderer& r) { return r.bounds().center; });
    c.property("boundsSize", [](Renderer& r) { return r.bounds().size(); });
}
