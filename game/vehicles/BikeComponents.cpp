#include "game/vehicles/BikeComponents.h"

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "game/combat/MarkerPlacement.h"
#include "game/vehicles/DriverRagdoll.h"

namespace game {

void BikeComponents::Update() {
    // While the traffic rides the bike its hierarchy carries the rider; only being thrown off moves him.
    engine::Transform* d = driver.get();
    if (!d || driving) return;
    engine::GameObject& body = d->gameObject();
    makeLimp(body);
    playDeathSound(body, deathSoundClips);
    engine::destroy(&body, 10.0f);
    if (auto* animator = body.getComponent<engine::Animator>()) animator->setEnabled(false);
    d->setParent(nullptr);
    d->setPosition(d->position() + glm::vec3(1.0f, 0.0f, 0.0f));
    driver = nullptr;
}

engine::Transform* BikeComponents::CrossInstantiate() {
    return makeMarkerAbove(transform(), cross);
}

void BikeComponents::CrossVisible(engine::Transform* temp) {
    moveMarkerOnto(transform(), temp);
}

} // namespace game

using game::BikeComponents;
DT_REGISTER(BikeComponents, engine::Behaviour) {
    DT_FIELDS(c, handleTrigger, sitPoint, driver);
    c.property("deathSoundClips",
               [](BikeComponents& t) { return static_cast<int>(t.deathSoundClips.size()); });
    DT_FIELDS(c, Explosion, cross, driving, cameraViewSetting);
    // Whose the vehicle is now, as the package keeps it (read by scripts and tests).
    c.property("vehicleStatus", [](BikeComponents& t) {
        return static_cast<int>(packages::VehicleParts::statusOf(t.gameObject()));
    });
    DT_OPS(c, CrossInstantiate, CrossVisible);
}
