#include "game/combat/AddNearestEnemy.h"

#include "engine/core/Registry.h"

using game::AddNearestEnemy;
DT_REGISTER(AddNearestEnemy, engine::Behaviour) {
    DT_FIELDS(c, enemy);
    DT_STATICS(c, nearestEnemy);
}
