#pragma once
// The spawner of mission 6's hold-out: one enemy at a time, at one of four spawn points.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

#include <vector>

namespace game {

class Mission_6 : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> points;
    engine::Prefab Enemy;
    engine::Ref<engine::GameObject> enemy;

    void Start() override;

private:
    engine::Routine EnemySpawn();
    void spawn(bool asChild);
};

} // namespace game
