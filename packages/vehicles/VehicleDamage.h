#pragma once
// How battered a vehicle is, on its root beside its rigid body: health from 100 down, taken by hard
// knocks (the impulse of a crash measured against the vehicle's own mass, so a van and a bike take the
// same crash alike) and by damage(). Below smokeBelow the bonnet smokes, darker as health falls; below
// burnBelow it burns and burns itself down to 0 in burnDownTime; at 0 it is exploded, once: the fire
// goes out in a last flare, the smoke stays as the wreck's black plume, and onExploded runs (the
// owner's wreck).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleEmitter.h"

#include <glm/vec3.hpp>

#include <functional>

namespace packages {

enum class VehicleDamageStage { Intact, Smoking, Burning, Exploded };

class VehicleDamage : public engine::Behaviour {
public:
    float health = 100.0f;
    float smokeBelow = 45.0f;
    float burnBelow = 15.0f;
    float burnDownTime = 8.0f; // seconds from burnBelow to 0 once burning
    // A crash hurts once the speed it knocks out of the vehicle (impulse / mass, m/s) passes this, by
    // damagePerImpulse for every m/s beyond: a wall met at 60 km/h takes about two thirds.
    float impulseThreshold = 3.0f;
    float damagePerImpulse = 4.5f;
    // Where the engine sits, in the vehicle's own space: smoke and flames come out there.
    glm::vec3 bonnet{0.0f, 1.0f, 1.5f};

    // Run once when health reaches 0: the owner wrecks the vehicle (its explosion, its rules).
    std::function<void(VehicleDamage&)> onExploded;

    VehicleDamageStage stage() const { return stage_; }
    bool exploded() const { return stage_ == VehicleDamageStage::Exploded; }
    // The last crash's damage (0 for a knock under the threshold).
    float lastCrashDamage() const { return lastCrash_; }

    // Lowers health (a no-op once exploded) and moves the stage on.
    void damage(float amount);
    // What a knock of `impulse` (N s) does to a vehicle of `mass` kg.
    float crashDamage(float impulse, float mass) const;

    engine::ParticleEmitter* smoke() const { return smoke_.get(); }
    engine::ParticleEmitter* fire() const { return fire_.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void refreshStage();
    void tintSmoke();

    VehicleDamageStage stage_ = VehicleDamageStage::Intact;
    float lastCrash_ = 0.0f;
    engine::Ref<engine::ParticleEmitter> smoke_, fire_;
};

} // namespace packages
