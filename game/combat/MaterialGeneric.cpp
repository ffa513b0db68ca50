/*
 * Turns a hit into up to three effects: a mark, a loss of durability and a physical push. The type
 * decides the last two, destructable kinds losing durability and reactive kinds being pushed,
 * while marks depend only on the decal template and the caller's flag. Durability loss ends in
 * decDurability, which swaps the object for its wreck.
 */
#include "game/combat/MaterialGeneric.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/Rotations.h"

#include <glm/geometric.hpp>

namespace game {

void MaterialGeneric::applyDamage(float amount, const engine::RaycastHit& hit, bool createDecals) {
    if (!decal) {
        engine::Debug::log("Decal object is missed! Check: " + gameObject().name());
    } else if (createDecals) {
        if (engine::GameObject* mark = engine::instantiate(decal, hit.point)) {
            mark->setActive(true);
            engine::Transform& t = mark->transform();
            // The mark's z axis is laid along the surface normal first, since the next line uses
            // forward() as the way out of the surface.
            t.setRotation(rotationFromTo(glm::vec3(0, 0, 1), hit.normal));
            t.setPosition(t.position() + t.forward() * 0.01f); // off the surface, so it does not flicker
            t.setParent(&transform());
        }
    }

    const bool destructible =
        type == MaterialType::destructable || type == MaterialType::reactive_destructable;
    const bool reactive = type == MaterialType::reactive || type == MaterialType::reactive_destructable;
    if (destructible) decDurability(amount);
    if (reactive)
        if (auto* body = gameObject().getComponent<engine::Rigidbody>()) {
            const glm::vec3 n = hit.normal;
            // For a unit normal the bracket comes to -n, a push into the surface: n = (0, 1, 0)
            // gives (0, -1, 0), and 5 damage at reactivity 10 makes a force of 50.
            body->addForceAtPosition(physicReactivity * amount * (n - 2.0f * glm::dot(n, n) * n), hit.point);
        }
}

void MaterialGeneric::applyDamage(float amount) {
    if (type == MaterialType::destructable || type == MaterialType::reactive_destructable)
        decDurability(amount);
}

void MaterialGeneric::applyBlood(bool createDecals, engine::GameObject* facing) {
    if (!decal || !createDecals) return;
    engine::GameObject* mark =
        engine::instantiate(decal, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &transform());
    if (!mark) return;
    engine::Transform& t = mark->transform();
    if (isPlayer) {
        t.setLocalPosition(glm::vec3(0.0f, 0.5f, 0.0f));
        t.setLocalEulerAngles(glm::vec3(0.0f));
    } else {
        t.setLocalPosition(glm::vec3(0.0f));
        if (facing) t.lookAt(facing->transform().position());
    }
}

// The type is not checked here, so callers must do it. Damage equal to what is left already
// destroys: from 10, a hit of 4 leaves 6, and a further hit of 6 ends the object, with or without
// a wreck template.
void MaterialGeneric::decDurability(float amount) {
    if (amount < durability) {
        durability -= amount;
        return;
    }
    if (wreck)
        if (engine::GameObject* w =
                engine::instantiate(wreck, transform().position(), transform().rotation()))
            w->setActive(true);
    engine::destroy(gameObject());
}

void MaterialGeneric::incDurability(float amount) {
    durability += amount;
}

} // namespace game

using game::MaterialGeneric;
DT_REGISTER(MaterialGeneric, engine::Behaviour) {
    engine::Registry::instance().enumType<game::MaterialType>(
        "MaterialType", {{"basic", 0}, {"reactive", 1}, {"destructable", 2}, {"reactive_destructable", 3}});
    DT_FIELDS(c, type, durability, physicReactivity, wreck, decal, isPlayer);
    // The cast picks the overload that takes only an amount, as the name alone would be ambiguous.
    c.op("applyDamage", static_cast<void (MaterialGeneric::*)(float)>(&MaterialGeneric::applyDamage));
    DT_OPS(c, decDurability, incDurability);
}
