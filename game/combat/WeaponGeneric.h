#pragma once
// A firearm: the player's guns and the street characters' guns are the same component.
#include "engine/core/Component.h"

namespace game {

class WeaponGeneric : public engine::Behaviour {
public:
};

} // namespace game
