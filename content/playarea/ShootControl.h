#pragma once
// The fire control on the HUD: a button press starts fire and the release stops it, so it watches the
// touch that began on it rather than waiting for a click.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/combat/ChangeGun.h"
#include "game/combat/GetNearestEnemy.h"
#include "game/combat/WeaponManager.h"

namespace content {

class ShootControl : public engine::Behaviour {
public:
    engine::Ref<game::ChangeGun> changeGun;
    engine::Ref<game::WeaponManager> weaponManager;
    engine::Ref<game::GetNearestEnemy> nearestEnemy; // pressing fire locks the chosen enemy
    bool held = false;

    void Update() override;
    void OnDisable() override;

    // Lock the chosen enemy, aim (so the manager may start), open fire and keep the saved bullets
    // following; letting go lets go of the lock too.
    void press();
    void release();

private:
    bool isOverMe(glm::vec2 screenPoint) const;
    int finger_ = -1;
};

} // namespace content
