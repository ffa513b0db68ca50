#include "game/combat/WeaponFX.h"

#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void WeaponFX::Start() {
    // Effects authored anywhere in the scene are pulled onto the weapon, so they follow its barrel.
    for (auto& fx : FXs) {
        engine::GameObject* object = fx.FXObject.get();
        if (!object || !fx.resetTransform) continue;
        object->setActive(false);
        object->transform().setPosition(transform().position());
        object->transform().setRotation(transform().rotation());
        object->transform().setParent(&transform());
    }
}

void WeaponFX::Update() {
    const float now = engine::Time::time();
    for (auto& fx : FXs)
        if (fx.RemainActivityTime <= now)
            if (engine::GameObject* object = fx.FXObject.get()) object->setActive(false);
}

void WeaponFX::Activate() {
    const float now = engine::Time::time();
    for (auto& fx : FXs) {
        // A fair coin: a draw from {-1, 0} that is not negative. A losing draw also hides an effect
        // still showing from the previous shot.
        const bool active = !fx.randomize || engine::Random::range(-1, 0) >= 0;
        fx.RemainActivityTime = now + fx.ActivityTime;
        if (engine::GameObject* object = fx.FXObject.get()) object->setActive(active);
    }
}

} // namespace game

using game::WeaponFX;
using game::weaponFX;
DT_REGISTER(weaponFX, void) {
    DT_FIELDS(c, caption, FXObject, randomize, resetTransform, ActivityTime);
    DT_READ_ONLY(c, RemainActivityTime);
}
DT_REGISTER(WeaponFX, engine::Behaviour) {
    DT_FIELDS(c, FXs);
    DT_OPS(c, Activate);
}
