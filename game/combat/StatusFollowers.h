#pragma once
// What the weapon's status followers share: the step that refreshes their copy of the weapon's status
// and acts on it, and the spinning barrel's delayed stop. A follower whose weapon is gone acts on the
// last status it read.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/combat/MachineGun.h"
#include "game/combat/WeaponGeneric.h"

namespace game {

template <class None, class Idle, class Fire, class Reload>
void followWeaponStatus(const engine::Ref<WeaponGeneric>& weapon, WeaponStatus& status, None&& onNone,
                        Idle&& onIdle, Fire&& onFire, Reload&& onReload) {
    if (const WeaponGeneric* w = weapon.get()) status = w->weaponStatus;
    switch (status) {
    case WeaponStatus::none:
        onNone();
        break;
    case WeaponStatus::idle:
        onIdle();
        break;
    case WeaponStatus::fire:
        onFire();
        break;
    case WeaponStatus::reload:
        onReload();
        break;
    }
}

// Most followers do nothing while the status reads none.
template <class Idle, class Fire, class Reload>
void followWeaponStatus(const engine::Ref<WeaponGeneric>& weapon, WeaponStatus& status, Idle&& onIdle,
                        Fire&& onFire, Reload&& onReload) {
    followWeaponStatus(
        weapon, status, [] {}, onIdle, onFire, onReload);
}

// Scheduled on every frame without fire; the first one to run cancels the rest (stopBarrel), so the
// barrel stops a second after the firing ends. Both go through the follower's own "StopRotate".
inline void stopBarrelLater(engine::Behaviour& follower, const engine::Ref<MachineGun>& barrel) {
    if (barrel) follower.invoke("StopRotate", 1.0f);
}

inline void stopBarrel(engine::Behaviour& follower, const engine::Ref<MachineGun>& barrel) {
    if (barrel) barrel->rotate = false;
    follower.cancelInvoke("StopRotate");
}

} // namespace game
