/*
 * Turns the state of the weapon on the same object into animation, barrel spin and damage. Start
 * looks the weapon up; Update then hands followWeaponStatus four callbacks, of which only the
 * third, the firing one, sets the barrel turning and calls damageTarget. The animator and the
 * barrel are both optional, and damage is dealt without them too.
 */
#include "game/combat/WeaponShoot.h"

#include "engine/core/GameObject.h"
#include "game/characters/AICharacterControl.h"
#include "game/combat/StatusFollowers.h"
#include "game/missions/MissionControl.h"
#include "game/vehicles/DestroyFarObject.h"

namespace game {

void WeaponShoot::Start() {
    weaponGeneric = gameObject().getComponent<WeaponGeneric>();
}

void WeaponShoot::Update() {
    if (!weaponGeneric) return;
    engine::Animator* a = anim.get();
    followWeaponStatus(
        weaponGeneric, weaponStatus,
        [&] {
            if (a) a->setBool("Shoot", false);
            stopBarrelLater(*this, MG);
        },
        [&] {
            if (a) {
                a->setBool("Reload", false);
                a->setBool("Shoot", false);
            }
            stopBarrelLater(*this, MG);
        },
        [&] {
            if (a) {
                a->setBool("Reload", false);
                a->setBool("Shoot", true);
            }
            if (MG) MG->rotate = true;
            damageTarget();
        },
        [&] {
            if (a) {
                a->setBool("Shoot", false);
                a->setBool("Reload", true);
            }
            stopBarrelLater(*this, MG);
        });
}

void WeaponShoot::StopRotate() {
    stopBarrel(*this, MG);
}

// With isPlayer set the target only has to exist, since the loss goes to the mission controller
// and not to the target object. Otherwise a character is looked for first, and the return after it
// keeps a vehicle further up from taking the same damage.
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
