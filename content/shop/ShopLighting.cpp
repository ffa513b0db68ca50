/*
 * Replaces the render service's shared lighting with the shop's own for as long as this component
 * lives. Awake copies the whole lighting before changing parts of it, and OnDestroy writes that
 * copy back.
 */
#include "content/shop/ShopLighting.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/render/RenderService.h"

#include <glm/geometric.hpp>

namespace content {

glm::vec3 ShopLighting::direction() {
    return glm::normalize(glm::vec3(0.35f, -0.9f, -0.55f));
}

void ShopLighting::Awake() {
    engine::SceneLighting& light =
        engine::Engine::current().ensureService<engine::RenderService>().lighting();
    before_ = light;
    applied_ = true;
    light.lightDirection = direction();
    light.lightColour = {1.0f, 0.96f, 0.9f};
    light.ambient = {0.42f, 0.44f, 0.52f};
    light.fog = false;
    light.shadowDistance = 25.0f;
}

void ShopLighting::OnDestroy() {
    // Without an Awake, before_ holds nothing worth restoring, and during shutdown the engine may
    // already be gone.
    if (!applied_ || !engine::Engine::hasCurrent()) return;
    if (auto* render = engine::Engine::current().service<engine::RenderService>())
        render->lighting() = before_;
}

} // namespace content

using content::ShopLighting;
DT_REGISTER(ShopLighting, engine::Behaviour) {}
