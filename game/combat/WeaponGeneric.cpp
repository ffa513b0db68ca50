#include "game/combat/WeaponGeneric.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Saturating.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/combat/MaterialGeneric.h"
#include "game/combat/Missile.h"

#include <glm/geometric.hpp>

namespace game {

namespace {

// The aim pushed off by the scatter; a sum too short to have a direction aims nowhere.
glm::vec3 scatteredAim(const glm::vec3& aim, const glm::vec3& scatter) {
    const glm::vec3 sum = aim + scatter;
    const float length = glm::length(sum);
    return length > 1e-5f ? sum / length : glm::vec3(0.0f);
}

} // namespace

void WeaponGeneric::Start() {
    if (distance <= 0.0f) distance = engine::Physics::kInfinity;
    emmitionTransform = customEmmiter ? customEmmiter : engine::Ref<engine::Transform>(&transform());
    weaponStatus = WeaponStatus::idle;
}

void WeaponGeneric::Update() {
    if (engine::Time::time() > nextFire) weaponStatus = WeaponStatus::idle;
    if (ammo.inReload && nextFire < engine::Time::time()) startPendingReload();
}

// The delay counts from the old nextFire, not from now, so a reload found late is not made longer.
void WeaponGeneric::startPendingReload() {
    weaponStatus = WeaponStatus::reload;
    nextFire += ReloadTime;
    ammo.inReload = false;
}

engine::Routine WeaponGeneric::Fire() {
    // The routine may outlive the weapon by a frame end; after the wait it only touches it through this.
    engine::Ref<WeaponGeneric> self(this);
    if (ammo.inReload) startPendingReload();
    if (ammo.currentHoldersNum >= 1 && ammo.currentAmmoInHolder >= 1 && engine::Time::time() > nextFire)
        shoot();
    co_await engine::endOfFrame();
    if (self) self->weaponStatus = WeaponStatus::none;
}

void WeaponGeneric::shoot() {
    weaponStatus = WeaponStatus::fire;
    engine::Transform& emitter = emmitionTransform ? *emmitionTransform : transform();
    const glm::vec3 scatter = spread * engine::Random::insideUnitSphere();

    if (type == WeaponType::projective) {
        if (isFPS) {
            if (engine::Camera* cam = engine::Camera::main()) {
                const int halfWidth = cam->pixelWidth() / 2;
                const int halfHeight = cam->pixelHeight() / 2;
                shootingRay = cam->screenPointToRay(
                    glm::vec3(static_cast<float>(halfWidth), static_cast<float>(halfHeight), 0.0f));
            } else {
                // No camera to aim through: the emission point is the best aim there is.
                shootingRay.origin = emitter.position();
                shootingRay.direction = emitter.forward();
            }
            shootingRay.direction = scatteredAim(shootingRay.direction, scatter);
        } else {
            shootingRay.origin = emitter.position();
            shootingRay.direction = scatteredAim(emitter.forward(), scatter);
            if (target)
                if (auto* material = target->gameObject().getComponent<MaterialGeneric>())
                    material->applyBlood(createDecals, &target->gameObject());
        }
        // A locked target takes its damage from the status follower, so no ray is cast for it.
        if (!target && glm::length(shootingRay.direction) > 0.0f) {
            if (auto hit = engine::Physics::raycast(shootingRay.origin, shootingRay.direction, distance))
                if (hit->collider)
                    if (auto* material = hit->collider->gameObject().getComponent<MaterialGeneric>())
                        material->applyDamage(damage, *hit, createDecals);
        }
    } else {
        if (missile) {
            if (engine::GameObject* copy =
                    engine::instantiate(missile, emitter.position(), emitter.rotation())) {
                copy->setActive(true);
                if (auto* body = copy->getComponent<engine::Rigidbody>())
                    body->setVelocity(missileSpeed * (emitter.forward() + scatter));
                if (auto* projectile = copy->getComponent<Missile>()) projectile->damage = damage;
            }
        } else {
            engine::Debug::log("Bullet object is missed! Check: " + gameObject().name());
        }
    }

    engine::broadcastMessage(gameObject(), "Activate");
    nextFire = engine::Time::time() + fireRate;
    ammo.decAmmo();
}

void WeaponGeneric::AddAmmo(int ammoAmount) {
    const int need = engine::saturatingSub(ammo.maxInHolder, ammo.currentAmmoInHolder);
    if (need >= ammoAmount) {
        ammo.incAmmo(ammoAmount);
        return;
    }
    ammo.incAmmo(need);
    const int rest = engine::saturatingSub(ammoAmount, need);
    // What does not make a whole magazine is lost.
    if (ammo.maxInHolder > 0 && rest >= ammo.maxInHolder) ammo.addHolder(rest / ammo.maxInHolder);
}

void WeaponGeneric::ForcedReload() {
    if (ammo.currentHoldersNum < 1 || ammo.currentAmmoInHolder < 1 || ammo.inReload ||
        ammo.currentAmmoInHolder >= ammo.maxInHolder)
        return;
    ammo.decAmmo(ammo.maxInHolder);
    ammo.inReload = true;
}

} // namespace game
