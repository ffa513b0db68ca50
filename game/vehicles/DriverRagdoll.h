#pragma once
// What a vehicle's own driver goes through when the player takes the vehicle: he is put down where there
// is room beside it, the body goes limp (stood up out of the seat, his ragdoll woken, every rigid body
// under him dynamic, every collider on) and one of the vehicle's death sounds plays on his own sound
// source.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/SeatedBody.h"
#include "packages/character/Ragdoll.h"

#include <glm/geometric.hpp>

#include <initializer_list>
#include <vector>

namespace game {

// Whether a person standing with his feet at `feet` would be inside nothing solid but himself: two
// spheres, about his legs and his chest, clear of every collider that is not under `self`.
inline bool roomToStand(const glm::vec3& feet, const engine::Transform& self) {
    constexpr float kRadius = 0.3f;
    for (float height : {0.55f, 1.25f})
        for (engine::Collider* c :
             engine::Physics::overlapSphere(feet + glm::vec3(0.0f, height, 0.0f), kRadius,
                                            engine::Physics::kAllLayers, engine::QueryTriggers::Ignore))
            if (!c->transform().isChildOf(self)) return false;
    return true;
}

// The first of `spots` where he has room to stand; the first one when none has.
inline glm::vec3 firstRoomy(std::initializer_list<glm::vec3> spots, const engine::Transform& self) {
    for (const glm::vec3& p : spots)
        if (roomToStand(p, self)) return p;
    return *spots.begin();
}

// `spot` mirrored across the vehicle's length: the same place on its other side.
inline glm::vec3 otherSide(const engine::Transform& vehicle, const glm::vec3& spot) {
    const glm::vec3 local = vehicle.inverseTransformPoint(spot);
    return vehicle.transformPoint(glm::vec3(-local.x, local.y, local.z));
}

// The body gives way, the ragdoll falling on at `velocity`, then every body under him dynamic and every
// collider on. Out of a car he is put on his feet first; off a saddle (`onFeet` false) he falls as he sat.
inline void makeLimp(engine::GameObject& driver, const glm::vec3& velocity = glm::vec3(0.0f),
                     bool onFeet = true) {
    auto* seated = driver.getComponent<SeatedBody>();
    std::vector<SeatedBody::BonePose> sitting;
    if (seated) {
        if (!onFeet) sitting = seated->currentPose();
        seated->standUp();
    }
    if (auto* ragdoll = driver.getComponent<packages::Ragdoll>()) {
        // Its joints are measured from the pose it wakes in: on his feet, not bent into the seat.
        if (seated) ragdoll->captureRestPose();
        SeatedBody::apply(sitting);
        ragdoll->enable(velocity);
    }
    for (auto* body : driver.getComponentsInChildren<engine::Rigidbody>(true))
        body->setIsKinematic(false);
    for (auto* collider : driver.getComponentsInChildren<engine::Collider>(true))
        collider->setEnabled(true);
}

inline void playDeathSound(engine::GameObject& driver, const std::vector<engine::AudioClipPtr>& clips) {
    auto* source = driver.getComponent<engine::AudioSource>();
    if (!source || clips.empty()) return;
    source->clip =
        clips[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(clips.size()) - 1))];
    source->play();
}

} // namespace game
