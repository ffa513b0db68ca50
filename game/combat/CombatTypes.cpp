// Registration of the small combat components whose behaviour lives elsewhere.
#include "engine/core/Registry.h"
#include "game/combat/GetNearestEnemy.h"
#include "game/combat/WeaponGeneric.h"
#include "game/combat/WeaponShoot.h"

using game::GetNearestEnemy;
using game::WeaponGeneric;
using game::WeaponShoot;
DT_REGISTER(WeaponShoot, engine::Behaviour) { c.field("damageLife", &WeaponShoot::damageLife); }
DT_REGISTER(WeaponGeneric, engine::Behaviour) {}
DT_REGISTER(GetNearestEnemy, engine::Behaviour) {
    c.field("enemies", &GetNearestEnemy::enemies).field("inViewEnemies", &GetNearestEnemy::inViewEnemies);
}
