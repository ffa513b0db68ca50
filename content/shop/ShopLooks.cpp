#include "content/shop/ShopLooks.h"

#include "content/playarea/LoadoutTemplates.h"
#include "content/playarea/PickupLooks.h"
#include "content/playarea/PlayAreaKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/render/MeshRenderer.h"
#include "game/frontend/Rotate.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace content {
namespace {

using engine::GameObject;
using engine::Transform;
using glm::vec3;
using glm::vec4;

// The look of `from` and everything under it, and nothing else: poses, meshes and paint. What the
// weapon keeps switched off until it fires (the flash, the tracer) stays out.
void copyLook(const Transform& from, Transform& to) {
    for (const Transform* child : from.children()) {
        if (!child->gameObject().activeSelf()) continue;
        GameObject* o = GameObject::create(child->gameObject().name(), &to);
        o->transform().setLocalPosition(child->localPosition());
        o->transform().setLocalRotation(child->localRotation());
        o->transform().setLocalScale(child->localScale());
        if (auto* src = child->gameObject().getComponent<engine::MeshRenderer>()) {
            auto* r = o->addComponent<engine::MeshRenderer>();
            r->mesh = src->mesh;
            r->texture = src->texture;
            r->colour = src->colour;
            r->emissive = src->emissive;
            r->emissiveTexture = src->emissiveTexture;
        }
        copyLook(*child, o->transform());
    }
}

// The model of a weapon template: built inside a switched-off holder, so none of its firing parts ever
// wakes, copied, and the holder dropped at the end of the frame.
GameObject* templateLook(const char* templateName) {
    GameObject* holder = GameObject::create("ShopTemplateHolder");
    holder->setActive(false);
    GameObject* look = GameObject::create(templateName);
    if (GameObject* gun =
            engine::instantiate(templateName, vec3(0.0f), glm::quat(1, 0, 0, 0), &holder->transform()))
        copyLook(gun->transform(), look->transform());
    engine::destroy(*holder);
    return look;
}

// The knife the player holds, blade along +z.
GameObject* knifeLook() {
    GameObject* k = GameObject::create("Knife");
    part(k->transform(), "Blade", engine::Mesh::box({0.012f, 0.035f, 0.2f}), {0.0f, 0.0f, 0.14f},
         {0.78f, 0.80f, 0.84f, 1.0f});
    part(k->transform(), "Handle", engine::Mesh::box({0.025f, 0.03f, 0.1f}), {0.0f, 0.0f, 0.0f},
         {0.12f, 0.10f, 0.08f, 1.0f});
    return k;
}

engine::Bounds boundsOf(GameObject& root) {
    bool any = false;
    vec3 lo(0.0f), hi(0.0f);
    for (auto* r : root.getComponentsInChildren<engine::MeshRenderer>(true)) {
        const engine::Bounds b = r->bounds();
        lo = any ? glm::min(lo, b.min()) : b.min();
        hi = any ? glm::max(hi, b.max()) : b.max();
        any = true;
    }
    return engine::Bounds::fromMinMax(lo, hi);
}

// Puts `look` (built at the world's origin) under a holder on `parent`, centred on the holder's origin
// and scaled so its longest side is `length`, or its height `height` when that is given.
GameObject* fit(GameObject& look, Transform& parent, const char* name, float length, float height = 0.0f) {
    const engine::Bounds b = boundsOf(look);
    const vec3 size = b.size();
    const float longest = std::max({size.x, size.y, size.z, 1e-4f});
    const float scale = height > 0.0f ? height / std::max(size.y, 1e-4f) : length / longest;
    GameObject* holder = GameObject::create(name, &parent);
    GameObject* sized = GameObject::create("Sized", &holder->transform());
    sized->transform().setLocalScale(vec3(scale));
    vec3 offset = -b.center * scale;
    if (height > 0.0f) offset.y = -b.min().y * scale; // standing on the origin
    sized->transform().setLocalPosition(offset);
    look.transform().setParent(&sized->transform(), false);
    return holder;
}

} // namespace

GameObject* ShopLooks::weaponModel(int entry, Transform& parent, float length) {
    GameObject* look = nullptr;
    switch (entry) {
    case 0:
        look = knifeLook();
        break;
    case 1:
        look = templateLook(LoadoutTemplates::kPistol);
        break;
    case 2:
        look = templateLook(LoadoutTemplates::kAK47);
        break;
    case 3:
        look = templateLook(LoadoutTemplates::kMachineGun);
        break;
    default:
        look = templateLook(LoadoutTemplates::kStreetLauncher);
        break;
    }
    // Side on: the barrel, which runs along +z, points to the viewer's right.
    look->transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), vec3(0, 1, 0)));
    return fit(*look, parent, "WeaponModel", length);
}

GameObject* ShopLooks::ammoModel(Transform& parent, float height) {
    GameObject* look = GameObject::create("AmmoLook");
    PickupLooks::bullets(*look);
    // The stand turns it; the pickup's own spin and bob would make it wobble on top.
    for (auto* spin : look->getComponentsInChildren<PickupSpin>(true))
        spin->setEnabled(false);
    return fit(*look, parent, "AmmoModel", 0.0f, height);
}

Transform& ShopLooks::stand(Transform& parent, vec3 at) {
    GameObject* stand = GameObject::create("Stand", &parent);
    stand->transform().setLocalPosition(at);
    Transform& s = stand->transform();
    const vec4 base{0.16f, 0.17f, 0.21f, 1.0f}, top{0.30f, 0.32f, 0.38f, 1.0f};
    part(s, "Plinth", engine::Mesh::cylinder(1.05f, 0.12f, 40), {0.0f, 0.06f, 0.0f}, base);
    part(s, "Column", engine::Mesh::cylinder(0.8f, 0.5f, 40), {0.0f, 0.37f, 0.0f}, top);
    GameObject* ring = part(s, "LightRing", engine::Mesh::cylinder(0.84f, 0.04f, 40), {0.0f, 0.6f, 0.0f},
                            {1.0f, 0.75f, 0.2f, 1.0f});
    ring->getComponent<engine::MeshRenderer>()->emissive = {0.9f, 0.6f, 0.1f};
    GameObject* table = GameObject::create("Turntable", &s);
    table->transform().setLocalPosition({0.0f, 0.62f, 0.0f});
    part(table->transform(), "Disc", engine::Mesh::cylinder(0.9f, 0.05f, 40), {0.0f, 0.025f, 0.0f},
         {0.22f, 0.23f, 0.27f, 1.0f});
    // A notch on the rim, so the turning shows even when the stand is bare.
    part(table->transform(), "Mark", engine::Mesh::box({0.08f, 0.02f, 0.18f}), {0.0f, 0.055f, 0.78f},
         {1.0f, 0.75f, 0.2f, 1.0f});
    auto* spin = table->addComponent<game::Rotate>();
    spin->Y = 35.0f;
    // The cradle the weapon rests on.
    part(table->transform(), "Post", engine::Mesh::cylinder(0.035f, 0.34f, 12), {0.0f, 0.22f, 0.0f},
         {0.55f, 0.57f, 0.62f, 1.0f});
    part(table->transform(), "Cradle", engine::Mesh::box({0.3f, 0.04f, 0.12f}), {0.0f, 0.4f, 0.0f},
         {0.55f, 0.57f, 0.62f, 1.0f});
    GameObject* deck = GameObject::create("Deck", &table->transform());
    deck->transform().setLocalPosition({0.0f, 0.05f, 0.0f});
    return deck->transform();
}

void ShopLooks::backdrop(Transform& parent, vec3 centre) {
    GameObject* room = GameObject::create("Backdrop", &parent);
    room->transform().setLocalPosition(centre);
    Transform& r = room->transform();
    part(r, "Floor", engine::Mesh::box({30.0f, 0.2f, 30.0f}), {0.0f, -0.1f, 0.0f},
         {0.17f, 0.18f, 0.22f, 1.0f});
    // Panels on an arc round the stand, alternating in tone, with a strip of light along each.
    const float radius = 5.5f;
    const int panels = 13;
    for (int i = 0; i < panels; ++i) {
        const float a =
            glm::radians(-90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(panels - 1));
        const vec3 at{radius * std::sin(a), 3.0f, -radius * std::cos(a)};
        const float yaw = -glm::degrees(a);
        const vec4 tone = i % 2 ? vec4{0.30f, 0.33f, 0.44f, 1.0f} : vec4{0.25f, 0.27f, 0.37f, 1.0f};
        GameObject* panel =
            part(r, "Panel", engine::Mesh::box({1.45f, 6.0f, 0.2f}), at, tone, {0.0f, yaw, 0.0f});
        if (i % 2) continue;
        GameObject* strip = part(panel->transform(), "Strip", engine::Mesh::box({0.04f, 3.6f, 0.04f}),
                                 {0.7f, -0.6f, 0.1f}, {0.2f, 0.3f, 0.45f, 1.0f});
        strip->getComponent<engine::MeshRenderer>()->emissive = vec3{0.25f, 0.5f, 0.8f};
    }
    // A low step along the foot of the wall.
    for (int i = 0; i < panels; ++i) {
        const float a =
            glm::radians(-90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(panels - 1));
        part(r, "Step", engine::Mesh::box({1.5f, 0.3f, 0.6f}),
             {(radius - 0.4f) * std::sin(a), 0.15f, -(radius - 0.4f) * std::cos(a)},
             {0.2f, 0.21f, 0.25f, 1.0f}, {0.0f, -glm::degrees(a), 0.0f});
    }
}

} // namespace content
