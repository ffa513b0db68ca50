// Registration of the small combat components whose behaviour lives elsewhere.
#include "engine/core/Registry.h"
#include "game/combat/GetNearestEnemy.h"
#include "game/combat/WeaponGeneric.h"
#include "game/combat/WeaponShoot.h"

using game::GetNearestEnemy;
using game::WeaponGeneric;
using game::WeaponShoot;
DT_REGISTER(WeaponShoot, engine::Behaviour) { c.field("damageLife", &WeaponShoot::damageLife); }
DT_REGISTER(WeaponGeneric, engine::Behaviour) {
    engine::Registry::instance().enumType<game::WeaponStatus>(
        "WeaponStatus", {{"none", 0}, {"idle", 1}, {"fire", 2}, {"reload", 3}});
    engine::Registry::instance().enumType<game::WeaponType>("WeaponType", {{"projective", 0}, {"missile", 1}});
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
        .field("target", &WeaponGeneric::target);
}
DT_REGISTER(GetNearestEnemy, engine::Behaviour) {
    c.field("enemies", &GetNearestEnemy::enemies).field("inViewEnemies", &GetNearestEnemy::inViewEnemies);
}
