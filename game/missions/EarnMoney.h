#pragma once
// The small pop-up that shows a pickup ("$ 20", "Earn 25 Bullets") and hides its text again.
#include "engine/anim/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class EarnMoney : public engine::Behaviour {
public:
    engine::Ref<engine::Animation> animation;
    void Earn();
};

} // namespace game
