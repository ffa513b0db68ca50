#include "game/combat/GetNearestEnemy.h"

#include "engine/core/Registry.h"

#include <algorithm>

namespace game {

void GetNearestEnemy::checkDeadEnemy(engine::Transform* enemy) {
    std::erase_if(enemies, [&](const engine::Ref<engine::Transform>& e) { return e.get() == enemy; });
    std::erase_if(inViewEnemies, [&](const engine::Ref<engine::Transform>& e) { return e.get() == enemy; });
}

} // namespace game

using game::GetNearestEnemy;
DT_REGISTER(GetNearestEnemy, engine::Behaviour) {
    DT_FIELDS(c, enemies, inViewEnemies);
    DT_OPS(c, checkDeadEnemy);
}
