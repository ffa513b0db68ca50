#pragma once
// A street character: for now the life that gunfire and blows take away.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

class AICharacterControl : public engine::Behaviour {
public:
    float life = 100.0f;

    // The single damage entry of a street character.
    void deadAfterBullet(int damage);

    // The targeting's calls on the chosen enemy: its marker made, moved here, and the lock handed over.
    engine::Transform* CrossInstantiate();
    void CrossVisible(engine::Transform* temp);
    void LockAsTarget(engine::GameObject* player, engine::GameObject* target);
};

} // namespace game
