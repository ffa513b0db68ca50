#pragma once
// The weapon model's clips, chosen each frame from its status: idle, the recoil of a shot, the reload.
#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/combat/WeaponGeneric.h"

namespace game {

class WeaponAnimation : public engine::Behaviour {
public:
    engine::AnimationClipPtr idleAnimation;
    engine::AnimationClipPtr fireAnimation;
    engine::AnimationClipPtr reloadAnimation;
    engine::Ref<WeaponGeneric> weaponScript;
    WeaponStatus weaponStatus = WeaponStatus::none;

    void Start() override;
    void Update() override;
};

} // namespace game
