#include "game/combat/ChangeGun.h"

#include "engine/core/Registry.h"

namespace game {

void ChangeGun::Awake() {
    instance = this;
}

void ChangeGun::showGun() {
    lastGun = currentGun;
}

} // namespace game

using game::ChangeGun;
DT_REGISTER(ChangeGun, engine::Behaviour) {
    c.field("weaponGeneric", &ChangeGun::weaponGeneric)
        .field("currentGun", &ChangeGun::currentGun)
        .field("lastGun", &ChangeGun::lastGun)
        .staticField("instance", &ChangeGun::instance)
        .op("showGun", &ChangeGun::showGun);
}
