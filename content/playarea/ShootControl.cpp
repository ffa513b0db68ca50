/*
 * Turns a touch on the control into held fire. Update() finds a touch that began on it, press()
 * starts the enemy finder, the weapon manager and the loadout, and release() stops the same three.
 * Between frames, held with finger_ at -1 means the press came from a direct call, so no touch can
 * end it.
 */
#include "content/playarea/ShootControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UI.h"

namespace content {

bool ShootControl::isOverMe(glm::vec2 screenPoint) const {
    engine::Graphic* hit = engine::UI::raycast(screenPoint);
    // Climbs from the graphic that was hit, so a hit on a child counts too.
    for (const engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (t == &transform()) return true;
    return false;
}

void ShootControl::Update() {
    using engine::TouchPhase;
    if (held && finger_ >= 0) {
        bool down = false;
        // A finger that has vanished from the list counts as lifted, just like one that ended or
        // was cancelled.
        for (const engine::Touch& t : engine::Input::touches())
            if (t.fingerId == finger_ && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
                down = true;
        if (!down) release();
        return;
    }
    if (held) return; // pressed from the console: released from there too
    for (const engine::Touch& t : engine::Input::touches())
        if (t.phase == TouchPhase::Began && isOverMe(t.position)) {
            press();
            // Has to follow press(), which resets finger_ to -1.
            finger_ = t.fingerId;
            return;
        }
}

void ShootControl::OnDisable() {
    // Put away with the finger still on it: the gun must not keep firing.
    if (held) release();
}

void ShootControl::press() {
    held = true;
    finger_ = -1;
    if (nearestEnemy) nearestEnemy->ShootDown(true);
    // UpdateAmmo first: it is what lets the manager's ShootDown switch shooting on.
    if (changeGun) changeGun->UpdateAmmo();
    if (weaponManager) weaponManager->ShootDown();
    if (changeGun) changeGun->ShootDown();
}

void ShootControl::release() {
    held = false;
    finger_ = -1;
    if (nearestEnemy) nearestEnemy->ShootDown(false);
    if (weaponManager) weaponManager->ShootUp();
    if (changeGun) changeGun->ShootUp();
}

} // namespace content

using content::ShootControl;
DT_REGISTER(ShootControl, engine::Behaviour) {
    DT_FIELDS(c, changeGun, weaponManager, nearestEnemy, held);
    DT_OPS(c, press, release);
}
