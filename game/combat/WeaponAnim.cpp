#include "game/combat/WeaponAnim.h"

#include "engine/core/GameObject.h"

namespace game {

void WeaponAnim::Start() {
    weaponScript = gameObject().getComponent<WeaponGeneric>();
}

void WeaponAnim::Update() {
    if (!weaponScript) return;
    weaponStatus = weaponScript->weaponStatus;
    engine::Animator* a = anim.get();
    switch (weaponStatus) {
    case WeaponStatus::idle:
        if (a) {
            a->setBool("Reload", false);
            a->setBool("Shoot", false);
        }
        if (MG) invoke("StopRotate", 1.0f);
        break;
    case WeaponStatus::fire:
        if (a) a->setBool("Shoot", true);
        if (MG) MG->rotate = true;
        break;
    case WeaponStatus::reload:
        if (a) a->setBool("Reload", true);
        if (MG) invoke("StopRotate", 1.0f);
        break;
    case WeaponStatus::none:
        break;
    }
}

void WeaponAnim::StopRotate() {
    if (MG) MG->rotate = false;
    cancelInvoke("StopRotate");
}

} // namespace game
