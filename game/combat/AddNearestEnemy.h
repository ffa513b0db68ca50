#pragma once
// The trigger volume around the player that gathers nearby enemies; its static tag says which objects
// count as enemies.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/combat/GetNearestEnemy.h"

#include <string>

namespace game {

class AddNearestEnemy : public engine::Behaviour {
public:
    engine::Ref<GetNearestEnemy> enemy;
    static inline std::string nearestEnemy = "Human"; // or "Vehicle" while the machine gun hunts cars
};

} // namespace game
