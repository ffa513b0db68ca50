/*
 * Counts the bullets and magazines of one weapon as they are spent and added. Spending carries
 * over from bullets to magazines: an emptied magazine is dropped, and if another is left it starts
 * full with inReload raised.
 */
#include "game/combat/AmmoHolder.h"

#include "engine/core/Registry.h"
#include "engine/core/Saturating.h"

namespace game {

void AmmoHolder::incAmmo() {
    if (currentAmmoInHolder == 0) inReload = true;
    if (currentAmmoInHolder < maxInHolder) currentAmmoInHolder += 1;
}

void AmmoHolder::incAmmo(int amount) {
    if (currentAmmoInHolder == 0) inReload = true;
    // The limit is tested before the addition, not after: with maxInHolder 30, adding 10 to 29
    // gives 39.
    if (currentAmmoInHolder < maxInHolder)
        currentAmmoInHolder = engine::saturatingAdd(currentAmmoInHolder, amount);
}

void AmmoHolder::decAmmo() {
    if (currentAmmoInHolder > 0) currentAmmoInHolder -= 1;
    // With 2 magazines of 30 and 1 bullet left, a shot leaves 1 magazine, 30 bullets and a reload;
    // with 1 magazine it leaves 0 and 0 and no reload.
    if (currentAmmoInHolder == 0 && currentHoldersNum > 0) {
        currentHoldersNum -= 1;
        if (currentHoldersNum > 0) {
            inReload = true;
            currentAmmoInHolder = maxInHolder;
        }
    }
}

void AmmoHolder::decAmmo(int amount) {
    if (currentAmmoInHolder > 0) {
        // A surplus is not charged to the next magazine: 5 less 8 gives -3, which a spare magazine
        // replaces with maxInHolder.
        currentAmmoInHolder = engine::saturatingSub(currentAmmoInHolder, amount);
        if (currentAmmoInHolder > 0) return;
    }
    if (currentHoldersNum > 0) {
        currentHoldersNum -= 1;
        if (currentHoldersNum > 0) {
            inReload = true;
            currentAmmoInHolder = maxInHolder;
        }
    }
}

void AmmoHolder::addHolder() {
    if (currentHoldersNum == 0) inReload = true;
    if (currentHoldersNum < maxHolders) currentHoldersNum += 1;
}

void AmmoHolder::addHolder(int amount) {
    if (currentHoldersNum == 0) inReload = true;
    if (currentHoldersNum < maxHolders) currentHoldersNum = engine::saturatingAdd(currentHoldersNum, amount);
}

void AmmoHolder::delHolder() {
    if (currentHoldersNum > 0) {
        currentHoldersNum -= 1;
        if (currentHoldersNum > 0) inReload = true;
    }
}

void AmmoHolder::delHolder(int amount) {
    if (currentHoldersNum > 0) {
        currentHoldersNum = engine::saturatingSub(currentHoldersNum, amount);
        if (currentHoldersNum > 0) inReload = true;
    }
}

} // namespace game

// A plain struct inside WeaponGeneric: the console walks into it as `ammo.currentAmmoInHolder`.
using game::AmmoHolder;
DT_REGISTER(AmmoHolder, void) {
    DT_FIELDS(c, maxHolders, maxInHolder, currentHoldersNum, currentAmmoInHolder, inReload);
}
