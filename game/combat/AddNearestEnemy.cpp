#include "game/combat/AddNearestEnemy.h"

#include "engine/core/Registry.h"

using game::AddNearestEnemy;
DT_REGISTER(AddNearestEnemy, engine::Behaviour) {
    c.field("enemy", &AddNearestEnemy::enemy).staticField("nearestEnemy", &AddNearestEnemy::nearestEnemy);
}
