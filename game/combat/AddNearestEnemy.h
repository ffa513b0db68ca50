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

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    // The node that stands for what `other` belongs to, or none when it is not an enemy now.
    engine::Transform* enemyOf(engine::Collider& other) const;
};

} // namespace game
