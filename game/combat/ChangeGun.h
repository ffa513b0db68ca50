#pragma once
// The player's loadout: which of the five weapons is in hand, and the firearms behind them.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/combat/WeaponGeneric.h"

#include <vector>

namespace game {

class ChangeGun : public engine::Behaviour {
public:
    std::vector<engine::Ref<WeaponGeneric>> weaponGeneric; // entry = weapon index - 2
    int currentGun = 0;
    int lastGun = 0;
    static inline engine::Ref<ChangeGun> instance;

    void Awake() override;
    // Shows the weapon of `currentGun`: its icon, model and controls.
    void showGun();
};

} // namespace game
