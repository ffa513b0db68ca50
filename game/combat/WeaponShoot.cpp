#include "game/combat/WeaponShoot.h"

#include "engine/core/GameObject.h"
#include "game/characters/AICharacterControl.h"
#include "game/missions/MissionControl.h"
#include "game/vehicles/DestroyFarObject.h"

namespace game {

void WeaponShoot::Start() {
    weaponGeneric = gameObject().getComponent<WeaponGeneric>();
}

void WeaponShoot::Update() {
    if (!weaponGeneric) return;
    weaponStatus = weaponGeneric->weaponStatus;
    engine::Animator* a = anim.get();
    switch (weaponStatus) {
    case WeaponStatus::none:
        if (a) a->setBool("Shoot", false);
        stopBarrelLater();
        break;
    case WeaponStatus::idle:
        if (a) {
            a->setBool("Reload", false);
            a->setBool("Shoot", false);
        }
        stopBarrelLater();
        break;
    case WeaponStatus::fire:
        if (a) {
            a->setBool("Reload", false);
            a->setBool("Shoot", true);
        }
        if (MG) MG->rotate = true;
        damageTarget();
        break;
    case WeaponStatus::reload:
        if (a) {
            a->setBool("Shoot", false);
            a->setBool("Reload", true);
        }
        stopBarrelLater();
        break;
    }
}

// Scheduled on every frame without fire; the first one to run cancels the rest, so the barrel stops
// a second after the firing ends.
void WeaponShoot::stopBarrelLater() {
    if (MG) invoke("StopRotate", 1.0f);
}

void WeaponShoot::StopRotate() {
    if (MG) MG->rotate = false;
    cancelInvoke("StopRotate");
}

void WeaponShoot::damageTarget() {
    engine::Transform* target = weaponGeneric->target.get();
    if (!target) return;
    if (isPlayer) {
        missionControl::LifeLoss(static_cast<float>(damageLife));
        return;
    }
    // The player's target is the marker under the locked character or vehicle, hence the ancestors.
    if (auto* character = target->gameObject().getComponentInParent<AICharacterControl>()) {
        character->deadAfterBullet(damageLife);
        return;
    }
    if (auto* vehicle = target->gameObject().getComponentInParent<DestroyFarObject>())
        vehicle->DestoryByMachineGun(static_cast<float>(damageLife));
}

} // namespace game
