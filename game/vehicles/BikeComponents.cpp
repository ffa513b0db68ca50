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
    engine::Transform& bike = transform();
    const glm::vec3 riding = d->position();
    d->setParent(nullptr);
    // A metre along x; a bike heading along x would have him land on itself, and then he goes off at
    // its kerb side (or, with no room there, the other).
    const glm::vec3 thrown = riding + glm::vec3(1.0f, 0.0f, 0.0f);
    glm::vec3 to = thrown;
    if (!roomToStand({thrown.x, bike.position().y, thrown.z}, *d) && handleTrigger) {
        const glm::vec3 kerb = handleTrigger->position();
        if (roomToStand(kerb, *d))
            to = kerb;
        else if (const glm::vec3 far = otherSide(bike, kerb); roomToStand(far, *d))
            to = far;
    }
    d->setPosition(to);
    engine::GameObject& body = d->gameObject();
    glm::vec3 away = to - riding;
    away.y = 0.0f;
    away = glm::length(away) > 1e-3f ? glm::normalize(away) : glm::vec3(1.0f, 0.0f, 0.0f);
    const auto* bikeBody = gameObject().getComponent<engine::Rigidbody>();
    // Thrown from the saddle he falls as he sat; put down at the kerb he stands there first.
    const bool atTheKerb = to != thrown;
    makeLimp(body, away * kThrowSpeed + (bikeBody ? bikeBody->velocity() : glm::vec3(0.0f)), atTheKerb);
    playDeathSound(body, deathSoundClips);
    engine::destroy(&body, 10.0f);
    if (auto* animator = body.getComponent<engine::Animator>()) animator->setEnabled(false);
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
