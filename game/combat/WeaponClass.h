#pragma once
// One slot of a weapon manager: the weapon it fires and whether the slot may be chosen.
#include "engine/core/Ref.h"
#include "game/combat/WeaponGeneric.h"

#include <string>

namespace game {

struct WeaponClass {
    std::string caption;
    engine::Ref<WeaponGeneric> weaponScript;
    engine::Ref<WeaponGeneric> secondaryWeaponScript;
    bool enabled = true;
};

} // namespace game
