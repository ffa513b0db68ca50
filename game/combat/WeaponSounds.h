#pragma once
// The weapon's sounds, chosen each frame from its status: a hum while idle, the shot, the reload.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/combat/WeaponGeneric.h"

namespace game {

class WeaponSounds : public engine::Behaviour {
public:
    engine::AudioClipPtr idleSound;
    engine::AudioClipPtr fireSound;
    engine::AudioClipPtr reloadSound;
    bool breakFireSound = true; // each shot cuts the previous one off
    bool forceIdle = false;     // idle silences whatever still plays
    engine::Ref<WeaponGeneric> weaponScript;
    WeaponStatus weaponStatus = WeaponStatus::none;

    void Start() override;
    void Update() override;
};

} // namespace game
