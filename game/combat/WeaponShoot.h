#pragma once
// The shot of a firearm: what one hit on its target takes off that target's life.
#include "engine/core/Component.h"

namespace game {

class WeaponShoot : public engine::Behaviour {
public:
    int damageLife = 20;
};

} // namespace game
