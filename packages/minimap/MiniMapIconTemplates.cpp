/*
 * Registers five icon templates by name, each with a builder that makes an object holding an image
 * and a MiniMapIcon. The builders share one helper and differ in picture, colour and size. The
 * registrations are namespace-scope constants, so they are constructed during static
 * initialisation.
 */
#include "packages/minimap/MiniMapIconTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "packages/minimap/MiniMapArt.h"
#include "packages/minimap/MiniMapIcon.h"

namespace packages {
namespace {

using engine::GameObject;

GameObject* shape(const char* name, const std::shared_ptr<engine::Texture>& art, glm::vec4 colour,
                  float side = MiniMapIconTemplates::kIconSide) {
    GameObject* o = GameObject::create(name);
    auto* image = o->addComponent<engine::Image>();
    image->sprite = art;
    image->colour = colour;
    image->raycastTarget = false;
    engine::RectTransform& r = image->rectTransform();
    // Centred anchors make positions count from the parent's middle, as MiniMap::iconPosition
    // does, and make the size delta the whole size.
    r.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r.setPivot({0.5f, 0.5f});
    r.setSizeDelta(glm::vec2(side));
    // Added after the colour is set, because MiniMapIcon::Awake copies that colour into
    // baseColour. Should Awake run inside addComponent, `image` is still unset there and Awake
    // finds it through getComponent.
    o->addComponent<MiniMapIcon>()->image = image;
    return o;
}

const engine::TemplateRegistration dotTemplate(MiniMapIconTemplates::kDot, [] {
    return shape(MiniMapIconTemplates::kDot, MiniMapArt::dot(), {1.0f, 1.0f, 1.0f, 1.0f});
});
const engine::TemplateRegistration diamondTemplate(MiniMapIconTemplates::kDiamond, [] {
    return shape(MiniMapIconTemplates::kDiamond, MiniMapArt::diamond(), {1.0f, 0.82f, 0.12f, 1.0f});
});
const engine::TemplateRegistration squareTemplate(MiniMapIconTemplates::kSquare, [] {
    return shape(MiniMapIconTemplates::kSquare, MiniMapArt::square(), {0.25f, 0.62f, 1.0f, 1.0f});
});
// The markers the player is sent to or looks for are drawn larger than the plain shapes.
const engine::TemplateRegistration carTemplate(MiniMapIconTemplates::kCar, [] {
    return shape(MiniMapIconTemplates::kCar, MiniMapArt::car(), {0.30f, 0.85f, 1.0f, 1.0f},
                 MiniMapIconTemplates::kMarkerSide);
});
const engine::TemplateRegistration checkpointTemplate(MiniMapIconTemplates::kCheckpoint, [] {
    // The white ring and flag take the orange, while the dark outline and inside stay dark under
    // it.
    return shape(MiniMapIconTemplates::kCheckpoint, MiniMapArt::checkpoint(), {1.0f, 0.55f, 0.08f, 1.0f},
                 MiniMapIconTemplates::kMarkerSide);
});

} // namespace
} // namespace packages
