#include "packages/minimap/MiniMap.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "packages/minimap/MiniMapArt.h"

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace packages {
namespace {

using engine::GameObject;
using engine::RectTransform;
using glm::vec2;

RectTransform& centred(GameObject& o, vec2 size) {
    auto* r = o.getComponent<RectTransform>();
    if (!r) r = o.addComponent<RectTransform>();
    r->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r->setPivot({0.5f, 0.5f});
    r->setAnchoredPosition({0.0f, 0.0f});
    r->setSizeDelta(size);
    return *r;
}

// The pieces of the panel show the map; none of them stops a touch meant for the camera or a button.
template <class G> G* graphic(GameObject& parent, const char* name) {
    GameObject* o = GameObject::create(name, &parent.transform());
    auto* g = o->addComponent<G>();
    g->raycastTarget = false;
    return g;
}

} // namespace

MiniMap* MiniMap::create(engine::Transform& hudCanvas, engine::Transform& target, const Layout& layout) {
    GameObject* root = GameObject::create("MiniMap", &hudCanvas);
    auto* backdrop = root->addComponent<engine::Image>();
    backdrop->sprite = MiniMapArt::backdrop();
    backdrop->colour = {0.10f, 0.11f, 0.14f, 0.85f};
    backdrop->raycastTarget = false;
    // The scene may be built with Awake held back, so the graphic makes its rectangle now.
    RectTransform& panel = backdrop->rectTransform();
    panel.setAnchors(layout.corner, layout.corner);
    panel.setPivot(layout.corner);
    panel.setAnchoredPosition(layout.offset);
    panel.setSizeDelta(vec2(layout.side));

    const int px = std::max(layout.textureSize, 1);
    auto texture = engine::Texture::renderTarget(px, px, "mini-map");
    auto* map = graphic<engine::RawImage>(*root, "Map");
    map->texture = texture;
    RectTransform& mapRect = map->rectTransform();
    const float inset = layout.side * MiniMapArt::kFrameInset;
    mapRect.stretchToParent();
    mapRect.setOffsetMin(vec2(inset));
    mapRect.setOffsetMax(vec2(-inset));

    // The frame is the map's first child, so the icons that join the map after it are drawn over its
    // rim: a far goal held on the edge stays whole.
    auto* frame = graphic<engine::Image>(map->gameObject(), "Frame");
    frame->sprite = MiniMapArt::frame();
    RectTransform& frameRect = frame->rectTransform();
    frameRect.stretchToParent();
    frameRect.setOffsetMin(vec2(-inset));
    frameRect.setOffsetMax(vec2(inset));

    auto* arrow = graphic<engine::Image>(*root, "PlayerArrow");
    arrow->sprite = MiniMapArt::arrow(0.0f);
    centred(arrow->gameObject(), vec2(layout.side * 0.13f));

    auto* north = graphic<engine::Image>(*root, "NorthMark");
    north->sprite = MiniMapArt::dot();
    north->colour = {0.78f, 0.12f, 0.10f, 1.0f};
    RectTransform& northRect = centred(north->gameObject(), vec2(layout.side * 0.12f));
    auto* letter = graphic<engine::Text>(north->gameObject(), "Letter");
    letter->text = "N";
    letter->fontSize = std::max(8, static_cast<int>(std::lround(layout.side * 0.075f)));
    letter->alignment = engine::TextAnchor::MiddleCenter;
    letter->wrap = false;
    letter->rectTransform().stretchToParent();

    GameObject* eye = GameObject::create("MiniMap Camera");
    auto* camera = eye->addComponent<engine::Camera>();
    camera->orthographic = true;
    camera->targetTexture = texture;
    camera->countsForVisibility = false;
    camera->clearColour = {0.20f, 0.23f, 0.21f, 1.0f};
    camera->depth = -10.0f;

    auto* m = root->addComponent<MiniMap>();
    m->target = &target;
    m->rotates = layout.rotates;
    m->mapCamera = camera;
    m->map = map;
    m->playerArrow = arrow;
    m->northMark = &northRect;
    m->follow();
    return m;
}

void MiniMap::Awake() {
    instance = this;
}

void MiniMap::OnEnable() {
    if (mapCamera) mapCamera->setEnabled(true);
}

void MiniMap::OnDisable() {
    // A hidden map draws nothing, so its camera need not either.
    if (mapCamera) mapCamera->setEnabled(false);
}

void MiniMap::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
    // The camera is a scene object of its own (a camera inside the HUD would make no sense); it goes too.
    if (mapCamera && engine::Engine::hasCurrent()) engine::destroy(mapCamera->gameObject());
}

glm::vec2 MiniMap::mapSize() const {
    return map ? map->rectTransform().rect().size() : vec2(0.0f);
}

glm::vec3 MiniMap::viewportPoint(const glm::vec3& world) const {
    return mapCamera ? mapCamera->worldToViewportPoint(world) : glm::vec3(0.5f, 0.5f, 0.0f);
}

glm::vec2 MiniMap::iconPosition(const glm::vec3& world) const {
    const glm::vec3 vp = viewportPoint(world);
    vec2 fromCentre = vec2(vp) - vec2(0.5f);
    const float reach = std::max(std::abs(fromCentre.x), std::abs(fromCentre.y));
    if (reach > 0.5f) fromCentre *= 0.5f / reach;
    const vec2 p = fromCentre + vec2(0.5f);
    const vec2 size = mapSize();
    return {p.x * size.x - size.x / 2.0f, p.y * size.y - size.y / 2.0f};
}

float MiniMap::heading() const {
    if (!target) return 0.0f;
    const glm::vec3 f = target->forward();
    // Looking straight up or down has no heading on the map; keep north.
    if (std::abs(f.x) + std::abs(f.z) < 1e-6f) return 0.0f;
    const float degrees = glm::degrees(std::atan2(f.x, f.z));
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

void MiniMap::follow() {
    if (!target || !mapCamera) return;
    engine::Camera& cam = *mapCamera;
    cam.orthographicSize = orthographicSize;
    cam.cullingMask = cullingMask;
    cam.nearClipPlane = 0.3f;
    cam.farClipPlane = height + 200.0f;
    const float turn = heading();
    engine::Transform& eye = cam.transform();
    eye.setPosition(target->position() + glm::vec3(0.0f, height, 0.0f));
    // Pitched down, so the view's up is north (+z), or the target's heading when the map turns.
    eye.setEulerAngles({90.0f, rotates ? turn : 0.0f, 0.0f});

    if (playerArrow) playerArrow->sprite = MiniMapArt::arrow(rotates ? 0.0f : turn);
    if (northMark) {
        // North, seen by a view turned by the heading, lies that far anticlockwise from up.
        const float a = glm::radians(rotates ? turn : 0.0f);
        const float radius = mapSize().y * 0.5f;
        northMark->setAnchoredPosition(vec2(-std::sin(a), std::cos(a)) * radius);
    }
}

void MiniMap::FixedUpdate() {
    follow();
}

void MiniMap::LateUpdate() {
    follow();
}

} // namespace packages

using packages::MiniMap;
DT_REGISTER(MiniMap, engine::Behaviour) {
    DT_FIELDS(c, target, rotates, orthographicSize, height, cullingMask, mapCamera, map, playerArrow,
              northMark);
    DT_STATICS(c, instance);
    c.property("heading", [](MiniMap& m) { return m.heading(); });
    c.property("mapSize", [](MiniMap& m) { return m.mapSize(); });
    c.staticProperty("kMapLayer", [] { return MiniMap::kMapLayer; });
    // Placed before the items' fixed steps, so they place their icons against this step's view.
    c.executionOrder(-50);
}
