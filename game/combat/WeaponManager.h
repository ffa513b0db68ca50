#pragma once
// The numbered firearms of one owner (the player or an armed street character); while shooting is on
// it starts the active weapon's fire routine every frame.
#include "engine/core/Component.h"
#include "game/combat/WeaponClass.h"

#include <vector>

namespace game {

class WeaponManager : public engine::Behaviour {
public:
    std::vector<WeaponClass> weapons;
    int activeWeapon = 0;
    bool isFPS = true;
    bool isShoot = false;
    bool isTarget = false; // shooting may be switched on; written every frame by the targeting

    void Start() override;
    void Update() override;
    void Shoot();
    void ShootDown();
    void ShootUp();
    void ChangeWeapon(int weaponIndex);
    void AddAmmoToWeapon(int ammoAmount);

private:
    WeaponGeneric* slotWeapon(int index) const;
};

} // namespace game
