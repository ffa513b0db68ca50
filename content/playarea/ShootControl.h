#pragma once
// The fire control on the HUD: a button press starts fire and the release stops it, so it watches the
// touch that began on it rather than waiting for a click.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/combat/ChangeGun.h"
#include "game/combat/WeaponManager.h"

namespace content {

class ShootControl : public engine::Behaviour {
public:
    engine::Ref<game::ChangeGun> changeGun;
    engine::Ref<game::WeaponManager> weaponManager;
    bool held = false;

    void Update() override;
    void OnDisable() override;

    // Aim (so the manager may start), open fire and keep the saved bullets following.
    void press();
    void release();

private:
    bool isOverMe(glm::vec2 screenPoint) const;
    int finger_ = -1;
};

} // namespace content
