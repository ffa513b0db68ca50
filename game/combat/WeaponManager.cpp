/*
 * Holds the weapon slots and passes firing, ammunition and weapon changes to the active one.
 * ShootDown and ShootUp only flip isShoot; while it is set, Update starts a fire attempt every
 * frame, and the weapon decides which attempts become shots.
 */
#include "game/combat/WeaponManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace game {

// Gives null for a bad index and for an empty slot alike, so callers need a single check.
WeaponGeneric* WeaponManager::slotWeapon(int index) const {
    if (index < 0 || index >= static_cast<int>(weapons.size())) return nullptr;
    return weapons[static_cast<std::size_t>(index)].weaponScript.get();
}

void WeaponManager::Start() {
    if (weapons.empty()) {
        engine::Debug::log("There are no weapons attached to WeaponManager. Please check object: " +
                           gameObject().name());
    } else {
        // Every slot's main weapon is switched off before the active one is switched on, so just
        // one is out even if the scene left several on.
        for (auto& slot : weapons)
            if (WeaponGeneric* w = slot.weaponScript.get()) {
                w->transform().setParent(&transform());
                w->gameObject().setActive(false);
            }
        if (WeaponGeneric* active = slotWeapon(activeWeapon)) active->gameObject().setActive(true);
    }
    // isFPS would lock and hide the pointer; the engine has no pointer lock, and phones no pointer.
}

void WeaponManager::Update() {
    if (isShoot) Shoot();
}

// The routine belongs to the manager, so a weapon put away this frame still ends its frame as it should.
void WeaponManager::Shoot() {
    if (WeaponGeneric* w = slotWeapon(activeWeapon)) startRoutine("Fire", w->Fire());
}

void WeaponManager::ShootDown() {
    // isTarget is checked only at the press; clearing it later does not stop the firing, ShootUp
    // does.
    if (isTarget) isShoot = true;
}

void WeaponManager::ShootUp() {
    isShoot = false;
}

void WeaponManager::ChangeWeapon(int weaponIndex) {
    WeaponGeneric* next = slotWeapon(weaponIndex);
    if (!next || next->gameObject().activeSelf()) return;
    // The checks come before any change, so a refused switch leaves the current weapon out.
    if (next->ammo.currentHoldersNum <= 0 || next->ammo.currentAmmoInHolder <= 0) return;
    // Must run before activeWeapon is overwritten, as that index is what finds the old weapon.
    if (WeaponGeneric* current = slotWeapon(activeWeapon)) current->gameObject().setActive(false);
    activeWeapon = weaponIndex;
    next->gameObject().setActive(true);
}

void WeaponManager::AddAmmoToWeapon(int ammoAmount) {
    if (WeaponGeneric* w = slotWeapon(activeWeapon)) w->AddAmmo(ammoAmount);
}

} // namespace game

using game::WeaponClass;
using game::WeaponManager;
DT_REGISTER(WeaponClass, void) {
    DT_FIELDS(c, caption, weaponScript, secondaryWeaponScript, enabled);
}
DT_REGISTER(WeaponManager, engine::Behaviour) {
    DT_FIELDS(c, weapons, activeWeapon, isFPS, isShoot, isTarget);
    DT_OPS(c, Shoot, ShootDown, ShootUp, ChangeWeapon, AddAmmoToWeapon);
    c.executionOrder(-20);
}
