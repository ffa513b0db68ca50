#pragma once
// A weapon's status follower that only animates: the model's state machine and the spinning barrel.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/combat/MachineGun.h"
#include "game/combat/WeaponGeneric.h"

namespace game {

class WeaponAnim : public engine::Behaviour {
public:
    engine::Ref<WeaponGeneric> weaponScript;
    WeaponStatus weaponStatus = WeaponStatus::none;
    engine::Ref<engine::Animator> anim;
    engine::Ref<MachineGun> MG;

    void Start() override;
    void Update() override;
    void StopRotate();
};

} // namespace game
