#pragma once
// The player's choice of target: the enemies nearby, and those of them the camera sees.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <vector>

namespace game {

class GetNearestEnemy : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> enemies;
    std::vector<engine::Ref<engine::Transform>> inViewEnemies;

    // A street person that dies leaves the lists and loses its marker.
    void checkDeadEnemy(engine::Transform* enemy);
};

} // namespace game
