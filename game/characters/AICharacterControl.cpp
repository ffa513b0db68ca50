#include "game/characters/AICharacterControl.h"

#include "engine/core/Registry.h"

namespace game {

void AICharacterControl::deadAfterBullet(int damage) {
    life -= static_cast<float>(damage);
}

engine::Transform* AICharacterControl::CrossInstantiate() {
    return nullptr;
}

void AICharacterControl::CrossVisible(engine::Transform* temp) {
    if (!temp) return;
    temp->setParent(&transform());
    temp->setLocalPosition({0.0f, 1.2f, 0.0f});
}

void AICharacterControl::LockAsTarget(engine::GameObject*, engine::GameObject*) {}

} // namespace game

using game::AICharacterControl;
DT_REGISTER(AICharacterControl, engine::Behaviour) {
    DT_FIELDS(c, life);
    DT_OPS(c, deadAfterBullet, CrossInstantiate, CrossVisible);
}
