/*
 * Moves the camera a share of the way to a goal beside its target each frame and aims it at once,
 * without smoothing. Start passes a share of 1 to snap into place; LateUpdate derives it from
 * sharpness.
 */
#include "content/playarea/FollowCamera.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "game/combat/ChangeGun.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace content {

void FollowCamera::Start() {
    place(1.0f);
}

void FollowCamera::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    // The exponential keeps the catch-up independent of frame rate: at sharpness 8 and a 1/60 s
    // frame the share is about 0.125.
    place(sharpness <= 0.0f ? 1.0f : std::clamp(1.0f - std::exp(-sharpness * dt), 0.0f, 1.0f));
}

void FollowCamera::place(float t) {
    if (!target) return;
    engine::Transform& me = transform();
    const game::ChangeGun* loadout = game::ChangeGun::instance.get();
    const bool armed = loadout && loadout->currentGun >= 2;
    if (!behindTarget && !(behindWhileArmed && armed)) {
        const glm::vec3 goal = target->position() + offset;
        me.setPosition(me.position() + (goal - me.position()) * t);
        me.lookAt(target->position() + glm::vec3(0.0f, lookHeight, 0.0f));
        return;
    }
    // Only the heading counts: a target that tips over must not roll the view.
    const glm::vec3 f = target->forward();
    // A target facing straight up or down has no heading, so +z stands in and normalize never gets
    // a zero vector.
    if (rotate)
        heldForward_ = std::abs(f.x) + std::abs(f.z) > 1e-4f ? glm::normalize(glm::vec3(f.x, 0.0f, f.z))
                                                             : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 forward = heldForward_;
    // Heading turned a quarter on the ground: facing +z gives +x.
    const glm::vec3 right{forward.z, 0.0f, -forward.x};
    const glm::vec3 base = target->position();
    const glm::vec3 goal = base + right * offset.x + glm::vec3(0.0f, offset.y, 0.0f) + forward * offset.z;
    me.setPosition(me.position() + (goal - me.position()) * t);
    me.lookAt(base + right * offset.x + glm::vec3(0.0f, lookHeight, 0.0f) + forward * lookAhead);
}

} // namespace content

using content::FollowCamera;
DT_REGISTER(FollowCamera, engine::Behaviour) {
    DT_FIELDS(c, target, offset, lookHeight, rotate, sharpness, behindTarget, behindWhileArmed, lookAhead);
}
