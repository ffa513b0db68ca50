#pragma once
// What a vehicle's own driver goes through when the player takes the vehicle: the body goes limp
// (every rigid body under it dynamic, every collider on) and one of the vehicle's death sounds plays
// on the driver's own sound source.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <vector>

namespace game {

inline void makeLimp(engine::GameObject& driver) {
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
