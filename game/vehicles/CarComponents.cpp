#include "game/vehicles/CarComponents.h"

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "game/combat/MarkerPlacement.h"
#include "game/vehicles/DriverRagdoll.h"

namespace game {

void CarComponents::Update() {
    engine::Transform* d = driver.get();
    if (!d) return;
    if (driving) {
        if (sitPoint) {
            d->setPosition(sitPoint->position());
            d->setRotation(sitPoint->rotation());
        };
        return;
    }
    if (handleTrigger) {
        d->setPosition(handleTrigger->position());
        d->setRotation(handleTrigger->rotation());
    }
    engine::GameObject& body = d->gameObject();
    makeLimp(body);
    playDeathSound(body, deathSoundClips);
    if (auto* animator = body.getComponent<engine::Animator>()) engine::destroy(animator);
    engine::destroy(&body, 10.0f);
    d->setParent(nullptr);
    driver = nullptr;
}

engine::Transform* CarComponents::CrossInstantiate() {
    return makeMarkerAbove(transform(), cross);
}

void CarComponents::CrossVisible(engine::Transform* temp) {
    moveMarkerOnto(transform(), temp);
}

} // namespace game

using game::CarComponents;
DT_REGISTER(CarComponents, engine::Behaviour) {
    DT_FIELDS(c, handleTrigger, door, sitPoint, driver, Explosion, cross);
    c.property("deathSoundClips",
               [](CarComponents& t) { return static_cast<int>(t.deathSoundClips.size()); });
    DT_FIELDS(c, cameraViewSetting, driving);
    // Whose the vehicle is now, as the package keeps it (read by scripts and tests).
    c.property("vehicleStatus", [](CarComponents& t) {
        return static_cast<int>(packages::VehicleParts::statusOf(t.gameObject()));
    });
    DT_OPS(c, CrossInstantiate, CrossVisible);
}
