#pragma once
// The player character: the single instance and the animation state machine its body plays.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace packages {

class MainPlayer : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;
    static inline engine::Ref<MainPlayer> instance;

    void Awake() override;
    void OnDestroy() override;
};

} // namespace packages
