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
        }
        return;
    }
    engine::Transform& car = transform();
    if (handleTrigger) {
        // At the door; with that side up against a wall or another car, at the same place on the other.
        const glm::vec3 door = handleTrigger->position();
        d->setPosition(firstRoomy({door, otherSide(car, door)}, *d));
        d->setRotation(handleTrigger->rotation());
    }
    d->setParent(nullptr);
    engine::GameObject& body = d->gameObject();
    // Thrown: he falls away from the car, at whatever speed it still had.
    glm::vec3 away = d->position() - car.position();
    away.y = 0.0f;
    away = glm::length(away) > 1e-3f ? glm::normalize(away) : -car.right();
    const auto* carBody = gameObject().getComponent<engine::Rigidbody>();
    makeLimp(body, away * kThrowSpeed + (carBody ? carBody->velocity() : glm::vec3(0.0f)));
    playDeathSound(body, deathSoundClips);
    if (auto* animator = body.getComponent<engine::Animator>()) engine::destroy(animator);
    engine::destroy(&body, 10.0f);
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
