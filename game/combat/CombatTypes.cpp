// Registration of the weapon and its status followers. They share the status enumeration, which must
// be described before any field of that type, so they register here, in one unit, in this order.
#include "engine/core/Registry.h"
#include "game/combat/GetNearestEnemy.h"
#include "game/combat/WeaponAnim.h"
#include "game/combat/WeaponGeneric.h"
#include "game/combat/WeaponShoot.h"

using game::GetNearestEnemy;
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
    c.field("ammo", &WeaponGeneric::ammo)
        .field("type", &WeaponGeneric::type)
        .field("isFPS", &WeaponGeneric::isFPS)
        .field("fireRate", &WeaponGeneric::fireRate)
        .field("ReloadTime", &WeaponGeneric::ReloadTime)
        .field("spread", &WeaponGeneric::spread)
        .field("damage", &WeaponGeneric::damage)
        .field("distance", &WeaponGeneric::distance)
        .field("missile", &WeaponGeneric::missile)
        .field("missileSpeed", &WeaponGeneric::missileSpeed)
        .field("createDecals", &WeaponGeneric::createDecals)
        .field("customEmmiter", &WeaponGeneric::customEmmiter)
        .field("weaponStatus", &WeaponGeneric::weaponStatus)
        .field("emmitionTransform", &WeaponGeneric::emmitionTransform)
        .field("nextFire", &WeaponGeneric::nextFire)
        .field("shootingRay", &WeaponGeneric::shootingRay)
        .field("target", &WeaponGeneric::target)
        .op("AddAmmo", &WeaponGeneric::AddAmmo)
        .op("ForcedReload", &WeaponGeneric::ForcedReload)
        .executionOrder(-10);
}
DT_REGISTER(WeaponShoot, engine::Behaviour) {
    c.field("weaponGeneric", &WeaponShoot::weaponGeneric)
        .field("weaponStatus", &WeaponShoot::weaponStatus)
        .field("anim", &WeaponShoot::anim)
        .field("MG", &WeaponShoot::MG)
        .field("damageLife", &WeaponShoot::damageLife)
        .field("isPlayer", &WeaponShoot::isPlayer)
        .op("StopRotate", &WeaponShoot::StopRotate)
        .executionOrder(10);
}
DT_REGISTER(WeaponAnim, engine::Behaviour) {
    c.field("weaponScript", &WeaponAnim::weaponScript)
        .field("weaponStatus", &WeaponAnim::weaponStatus)
        .field("anim", &WeaponAnim::anim)
        .field("MG", &WeaponAnim::MG)
        .op("StopRotate", &WeaponAnim::StopRotate)
        .executionOrder(10);
}
DT_REGISTER(GetNearestEnemy, engine::Behaviour) {
    c.field("enemies", &GetNearestEnemy::enemies).field("inViewEnemies", &GetNearestEnemy::inViewEnemies);
}
