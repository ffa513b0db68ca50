#include "game/characters/AICharacterControl.h"

#include "engine/core/Registry.h"

namespace game {

void AICharacterControl::deadAfterBullet(int damage) {
    life -= static_cast<float>(damage);
}

} // namespace game

using game::AICharacterControl;
DT_REGISTER(AICharacterControl, engine::Behaviour) {
    DT_FIELDS(c, life);
    DT_OPS(c, deadAfterBullet);
}
