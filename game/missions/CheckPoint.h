#pragma once
// The root of a checkpoint route: shows one checkpoint at a time, then the finish, and hands the one
// mission icon of the mini-map along.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <vector>

namespace game {

class CheckPoint : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> checkPoints;
    int current = 1;
    engine::Ref<engine::GameObject> FinishPoint;

    void nextCheckpoint();
};

} // namespace game
