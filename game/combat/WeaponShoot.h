#pragma once
// Follows a weapon's status on the same object: drives the weapon model's animation and spinning
// barrel, and deals the per-frame damage to the assigned target while the weapon fires.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/combat/MachineGun.h"
#include "game/combat/WeaponGeneric.h"

namespace game {

class WeaponShoot : public engine::Behaviour {
public:
    engine::Ref<WeaponGeneric> weaponGeneric;
    WeaponStatus weaponStatus = WeaponStatus::none;
    engine::Ref<engine::Animator> anim;
    engine::Ref<MachineGun> MG;
    int damageLife = 20;
    bool isPlayer = false; // a street character's gun: its damage goes to the player's life

    void Start() override;
    void Update() override;
    void StopRotate();

private:
    void damageTarget();
};

} // namespace game
