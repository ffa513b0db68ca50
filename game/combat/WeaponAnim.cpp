/*
 * Start finds the weapon on the same object. Update then gives followWeaponStatus three reactions
 * that set the animator's flags and turn the barrel or pass it to stopBarrelLater. Animator and
 * barrel are each optional.
 */
#include "game/combat/WeaponAnim.h"

#include "engine/core/GameObject.h"
#include "game/combat/StatusFollowers.h"

namespace game {

void WeaponAnim::Start() {
    weaponScript = gameObject().getComponent<WeaponGeneric>();
}

void WeaponAnim::Update() {
    if (!weaponScript) return;
    engine::Animator* a = anim.get();
    followWeaponStatus(
        weaponScript, weaponStatus,
        [&] {
            if (a) {
                a->setBool("Reload", false);
                a->setBool("Shoot", false);
            }
            stopBarrelLater(*this, MG);
        },
        [&] {
            // Only the first reaction clears the flags, so Shoot can remain set into a reload.
            if (a) a->setBool("Shoot", true);
            if (MG) MG->rotate = true;
        },
        [&] {
            if (a) a->setBool("Reload", true);
            stopBarrelLater(*this, MG);
        });
}

void WeaponAnim::StopRotate() {
    stopBarrel(*this, MG);
}

} // namespace game
