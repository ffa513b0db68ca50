// Registration of the weapon and its status followers. They share the status enumeration, which must
// be described before any field of that type, so they register here, in one unit, in this order.
#include "engine/core/Registry.h"
#include "game/combat/WeaponAnim.h"
#include "game/combat/WeaponGeneric.h"
#include "game/combat/WeaponShoot.h"

using game::WeaponAnim;
using game::WeaponGeneric;
using game::WeaponShoot;

// Frame order: the weapon manager starts the fire routine, then the weapon steps, then the followers
// read the status, all before the end of the frame resets it.
DT_REGISTER(WeaponGeneric, engine::Behaviour) {
    engine::Registry::instance().enumType<game::WeaponStatus>(
        "WeaponStatus", {{"none", 0}, {"idle", 1}, {"fire", 2}, {"reload", 3}});
    engine::Registry::instance().enumType<game::WeaponType>("WeaponType",
                                                            {{"projective", 0}, {"missile", 1}});
    DT_FIELDS(c, ammo, type, isFPS, fireRate, ReloadTime, spread, damage, distance, missile, missileSpeed,
              createDecals, customEmmiter, weaponStatus, emmitionTransform);
    DT_READ_ONLY(c, nextFire);
    DT_FIELDS(c, shootingRay, target);
    DT_OPS(c, AddAmmo, ForcedReload);
    c.executionOrder(-10);
}
DT_REGISTER(WeaponShoot, engine::Behaviour) {
    DT_FIELDS(c, weaponGeneric, weaponStatus, anim, MG, damageLife, isPlayer);
    DT_OPS(c, StopRotate);
    c.executionOrder(10);
}
DT_REGISTER(WeaponAnim, engine::Behaviour) {
    DT_FIELDS(c, weaponScript, weaponStatus, anim, MG);
    DT_OPS(c, StopRotate);
    c.executionOrder(10);
}
