/*
 * Turns crashes and burning into lost health, and health into a stage that drives a smoke and a
 * fire emitter. Both kinds of loss go through damage(), which lowers health and calls
 * refreshStage(), the one place where stage_ changes. Awake() makes the emitters before the first
 * refresh, and they are checked for null at each later use. Exploded is final: once it is reached,
 * damage() and refreshStage() no longer move the stage.
 */
#include "packages/vehicles/VehicleDamage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace packages {
namespace {

// The emitter goes on a child object of the vehicle, so it moves along with it; `at` is in the
// parent's own space.
engine::ParticleEmitter* makeEmitter(engine::Transform& parent, const char* name, glm::vec3 at) {
    engine::GameObject* o = engine::GameObject::create(name, &parent);
    o->transform().setLocalPosition(at);
    return o->addComponent<engine::ParticleEmitter>();
}

glm::vec4 grey(float v, float alpha) {
    return {v, v, v, alpha};
}

// Above the flames, so the smoke of a burning vehicle rises off them rather than hiding them.
constexpr float kSmokeOverFire = 0.9f;

} // namespace

void VehicleDamage::Awake() {
    // No rate is set here: refreshStage() sets it, directly or through tintSmoke(), in the same
    // call that turns the smoke on.
    engine::ParticleEmitter* smoke = makeEmitter(transform(), "DamageSmoke", bonnet);
    smoke->capacity = 60;
    smoke->lifetime = 2.4f;
    smoke->startSize = 0.25f;
    smoke->endSize = 1.3f;
    smoke->velocity = {0.0f, 1.2f, 0.0f};
    smoke->acceleration = {0.3f, 0.5f, 0.0f}; // a light breeze bends the column
    smoke->spread = 0.35f;
    smoke->drag = 0.4f;
    smoke->spawnRadius = 0.25f;
    smoke->spin = 40.0f;
    smoke->seed = 17;
    smoke_ = smoke;

    engine::ParticleEmitter* fire = makeEmitter(transform(), "DamageFire", bonnet);
    fire->capacity = 36;
    fire->rate = 40.0f;
    fire->lifetime = 0.75f;
    fire->startSize = 0.8f;
    fire->endSize = 0.2f;
    fire->shrinkAtEnd = 0.0f;
    fire->startColour = {1.0f, 0.85f, 0.3f, 1.0f};
    fire->endColour = {0.9f, 0.25f, 0.05f, 1.0f};
    fire->startEmissive = {1.0f, 0.8f, 0.25f};
    fire->endEmissive = {0.85f, 0.22f, 0.02f};
    fire->flicker = 0.45f;
    fire->velocity = {0.0f, 1.6f, 0.0f};
    fire->acceleration = {0.0f, 1.2f, 0.0f};
    fire->spread = 0.35f;
    fire->spawnRadius = 0.5f;
    fire->spin = 120.0f;
    fire->seed = 29;
    fire_ = fire;
    // Puts both emitters in the state the starting health calls for, so an intact vehicle neither
    // smokes nor burns.
    refreshStage();
}

void VehicleDamage::Start() {
    // The builder may have moved the bonnet after the emitters were made.
    if (fire_) fire_->transform().setLocalPosition(bonnet);
    // Picks up a health changed since Awake() and also moves the smoke to the bonnet, which is why
    // just the fire is moved above.
    refreshStage();
}

// An impulse of 10000 N s on 1000 kg is a knock of 10 m/s; with the defaults that is 7 over the
// threshold and costs 31.5 health. A mass of 0 or less gives no damage instead of a division by
// zero.
float VehicleDamage::crashDamage(float impulse, float mass) const {
    if (mass <= 0.0f) return 0.0f;
    const float knock = impulse / mass - impulseThreshold;
    return knock > 0.0f ? knock * damagePerImpulse : 0.0f;
}

void VehicleDamage::OnCollisionEnter(const engine::Collision& collision) {
    // With the component switched off, crashes cost nothing, though a direct call to damage()
    // still does.
    if (exploded() || !enabled()) return;
    const engine::Rigidbody* body = gameObject().getComponent<engine::Rigidbody>();
    if (!body) return;
    // Written for harmless knocks too, so lastCrashDamage() goes back to 0 after a light bump.
    lastCrash_ = crashDamage(glm::length(collision.impulse), body->mass());
    if (lastCrash_ > 0.0f) damage(lastCrash_);
}

void VehicleDamage::damage(float amount) {
    // Zero and negative amounts are turned away, so this cannot be used to heal.
    if (exploded() || amount <= 0.0f) return;
    health = std::max(0.0f, health - amount);
    refreshStage();
}

void VehicleDamage::Update() {
    if (stage_ == VehicleDamageStage::Burning) {
        const float dt = engine::Time::deltaTime();
        // The rate is fixed by the settings, not by the health left: 15 / 8 = 1.875 a second by
        // default, so a vehicle knocked straight down to 7.5 burns for 4 seconds.
        if (dt > 0.0f) damage(burnBelow / std::max(burnDownTime, 0.01f) * dt);
    }
    if (stage_ == VehicleDamageStage::Smoking) tintSmoke();
}

void VehicleDamage::tintSmoke() {
    engine::ParticleEmitter* smoke = smoke_.get();
    if (!smoke) return;
    // 0 as smoke starts, 1 as the fire catches: from a thin grey wisp to a thick dark column.
    const float k = std::clamp((smokeBelow - health) / std::max(smokeBelow - burnBelow, 0.01f), 0.0f, 1.0f);
    // At health 30, halfway between the default limits of 45 and 15, k is 0.5: rate 13 and a
    // starting grey of 0.55.
    smoke->rate = 6.0f + 14.0f * k;
    smoke->startColour = grey(0.75f - 0.4f * k, 0.9f);
    smoke->endColour = grey(0.62f - 0.4f * k, 0.35f);
    smoke->endSize = 1.1f + 0.7f * k;
}

void VehicleDamage::refreshStage() {
    const VehicleDamageStage before = stage_;
    // Tested from the worst stage to the mildest with strict comparisons, so a health of exactly
    // smokeBelow is still intact. Health raised before the explosion brings a milder stage back at
    // the next call.
    if (stage_ != VehicleDamageStage::Exploded)
        stage_ = health <= 0.0f        ? VehicleDamageStage::Exploded
                 : health < burnBelow  ? VehicleDamageStage::Burning
                 : health < smokeBelow ? VehicleDamageStage::Smoking
                                       : VehicleDamageStage::Intact;
    engine::ParticleEmitter* smoke = smoke_.get();
    engine::ParticleEmitter* fire = fire_.get();
    if (smoke) smoke->emitting = stage_ != VehicleDamageStage::Intact;
    if (fire) fire->emitting = stage_ == VehicleDamageStage::Burning;
    if (stage_ == VehicleDamageStage::Smoking) tintSmoke();
    if (smoke)
        smoke->transform().setLocalPosition(
            bonnet + glm::vec3(0.0f, stage_ == VehicleDamageStage::Burning ? kSmokeOverFire : 0.0f, 0.0f));
    // The comparison relies on the order of the enum's values, with Burning and Exploded last.
    if (smoke && stage_ >= VehicleDamageStage::Burning) {
        // Burning, and after: the wreck's plume, thick and black.
        smoke->rate = 20.0f;
        smoke->startColour = grey(0.16f, 0.95f);
        smoke->endColour = grey(0.07f, 0.45f);
        smoke->endSize = 2.2f;
        smoke->lifetime = stage_ == VehicleDamageStage::Exploded ? 3.6f : 2.6f;
    }
    // Passes just on the call that enters Exploded, which keeps the flare and the hook to a single
    // run.
    if (stage_ != VehicleDamageStage::Exploded || before == VehicleDamageStage::Exploded) return;
    // The fire goes out in one last flare.
    if (fire) fire->emit(fire->capacity);
    // Comes last, with the stage already Exploded, so a damage() call from inside the hook returns
    // at once.
    if (onExploded) onExploded(*this);
}

} // namespace packages

using packages::VehicleDamage;
DT_REGISTER(VehicleDamage, engine::Behaviour) {
    DT_FIELDS(c, health, smokeBelow, burnBelow, burnDownTime, impulseThreshold, damagePerImpulse, bonnet);
    DT_OPS(c, damage);
    // Given out as the enum's number: 0 Intact, 1 Smoking, 2 Burning, 3 Exploded.
    c.property("stage", [](const VehicleDamage& d) { return static_cast<int>(d.stage()); });
    c.property("exploded", [](const VehicleDamage& d) { return d.exploded(); });
    c.property("lastCrashDamage", [](const VehicleDamage& d) { return d.lastCrashDamage(); });
}
