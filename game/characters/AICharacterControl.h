#pragma once
// A street character: for now the life that gunfire and blows take away.
#include "engine/core/Component.h"

namespace game {

class AICharacterControl : public engine::Behaviour {
public:
    float life = 100.0f;

    // The single damage entry of a street character.
    void deadAfterBullet(int damage);
};

} // namespace game
