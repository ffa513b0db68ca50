#pragma once
// The designers' tuning of every firearm the play scene hands out (weapons.json), checked on load,
// and how one entry is put onto a weapon.
#include "content/DataFiles.h"

#include <string>

namespace game {
class WeaponGeneric;
}

namespace content {

struct WeaponTuning {
    float fireRate = 0.5f;
    float ReloadTime = 0.0f;
    float spread = 0.0f;
    float damage = 1.0f;
    float distance = 0.0f; // 0: unlimited
    int maxInHolder = 1;
    int maxHolders = 1;
    int damageLife = 0;
    float missileSpeed = 0.0f; // only for launchers
    float explosionSize = 0.0f;
    float barrelSpeed = 0.0f; // degrees per second of a spinning barrel, if the gun has one

    // Magazine sizes and tuning; the magazines themselves are filled by the caller.
    void applyTo(game::WeaponGeneric& weapon) const;
};

struct WeaponTable {
    WeaponTuning pistol, ak47, machineGun, streetGun, rocket;

    // Throws DataError naming the file and field when an entry is missing or out of range.
    static WeaponTable read(const DataFile& file);
    static WeaponTable load() { return read(DataFile("weapons.json")); }
    // The embedded table, read once; a broken table is logged and the defaults are used.
    static const WeaponTable& shipped();
};

} // namespace content
