/*
 * Carries a projectile from first contact to its end. The collision callback reduces the contact
 * to an object, a point and a normal, and a routine then makes the effect and either finishes at
 * once or, for an explosive, hides the missile, grows its sphere and deals damage over the
 * following frame ends. Only the explosive path deals damage here.
 */
#include "game/combat/Missile.h"

#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Renderer.h"
#include "game/combat/MaterialGeneric.h"
#include "game/combat/Rotations.h"

#include <algorithm>

namespace game {

void Missile::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.collider ? &collision.collider->gameObject() : collision.gameObject;
    // With no contact points reported, the effect falls back to the missile's own position and
    // faces straight up.
    glm::vec3 point = transform().position();
    glm::vec3 normal(0.0f, 1.0f, 0.0f);
    if (!collision.contacts.empty()) {
        point = collision.contacts.front().point;
        normal = collision.contacts.front().normal;
    }
    startRoutine("impact", impact(engine::Ref<engine::GameObject>(other), point, normal));
}

engine::Routine Missile::impact(engine::Ref<engine::GameObject> other, glm::vec3 point, glm::vec3 normal) {
    if (fxTemplate) {
        if (engine::GameObject* fx =
                engine::instantiate(fxTemplate, point, rotationFromTo(glm::vec3(0, 1, 0), normal)))
            fx->setActive(true);
        // Clearing the template is what makes later contacts skip the effect.
        if (!multiFx) fxTemplate = {};
    }
    if (!explosible) {
        if (destroyOnCollision) engine::destroy(gameObject());
        co_return;
    }

    // Only the visuals go, because the object must live on for the sphere and the rest of this
    // routine.
    if (auto* renderer = gameObject().getComponent<engine::Renderer>())
        renderer->setEnabled(false);
    else if (engine::Transform* first = transform().child(0))
        first->gameObject().setActive(false);
    auto* sphere = gameObject().getComponent<engine::SphereCollider>();
    if (sphere) sphere->setRadius(explosionSize);
    co_await engine::endOfFrame();

    if (auto* body = gameObject().getComponent<engine::Rigidbody>())
        body->setConstraints(engine::RigidbodyConstraints::FreezeAll);
    // The object struck is damaged first and recorded, so the sweep below passes over it.
    if (other) damageOnce(*other);
    // Whatever the grown sphere reaches is damaged as if it had been hit, whether or not the physics
    // step has reported its contact yet.
    if (sphere) {
        const glm::vec3 scale = transform().lossyScale();
        // The radius is brought to world size by the largest axis scale: size 5 under scale (1, 2,
        // 1) reaches 10.
        const float radius =
            explosionSize * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        for (engine::Collider* c :
             engine::Physics::overlapSphere(transform().transformPoint(sphere->center()), radius))
            if (c && &c->gameObject() != &gameObject()) damageOnce(c->gameObject());
    }
    co_await engine::endOfFrame();
    engine::destroy(gameObject());
}

void Missile::damageOnce(engine::GameObject& object) {
    for (auto& done : damaged_)
        if (done.get() == &object) return;
    // Recorded before the material is looked at, so an object found again through another of its
    // colliders is not hurt twice.
    damaged_.emplace_back(&object);
    if (auto* material = object.getComponent<MaterialGeneric>())
        if (material->type == MaterialType::destructable ||
            material->type == MaterialType::reactive_destructable)
            material->decDurability(damage);
}

} // namespace game

using game::Missile;
DT_REGISTER(Missile, engine::Behaviour) {
    DT_FIELDS(c, damage, destroyOnCollision, fxTemplate, multiFx, explosible, explosionSize);
    DT_OPS(c, setDamage);
}
