#include "game/combat/CrossIndication.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "packages/vehicles/PlayerFollowCamera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace game {

namespace {

// The on-foot camera's drag switch lets go of the target lock, whichever way it is thrown.
void releaseLock() {
    CrossIndication::target = false;
}
const bool lockHook = (packages::PlayerFollowCamera::onMove = &releaseLock, true);

// Spherical interpolation of two scales taken as vectors: the direction turns along the arc while the
// length goes linearly, so a uniform scale stays uniform on the way.
glm::vec3 slerpScale(const glm::vec3& from, const glm::vec3& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float a = glm::length(from), b = glm::length(to);
    if (a < 1e-6f || b < 1e-6f) return from + (to - from) * t;
    const glm::vec3 u = from / a, w = to / b;
    const float cosine = std::clamp(glm::dot(u, w), -1.0f, 1.0f);
    const float angle = std::acos(cosine) * t;
    glm::vec3 dir = u;
    // Scales of one shape (a uniform one and another) point the same way: only their lengths differ, and
    // the direction across, of next to no length, must not be normalised into nonsense.
    const glm::vec3 across = w - u * cosine;
    const float acrossLength = glm::length(across);
    if (angle > 1e-6f && acrossLength > 1e-4f)
        dir = u * std::cos(angle) + across / acrossLength * std::sin(angle);
    return dir * (a + (b - a) * t);
}

} // namespace

void CrossIndication::Start() {
    if (!player)
        if (engine::GameObject* camera = engine::GameObject::findWithTag("MainCamera"))
            player = &camera->transform();
}

void CrossIndication::Update() {
    if (!player) return;
    engine::Transform& me = transform();
    me.lookAt(player->position());

    const float d = distance; // squared metres
    const float dt = engine::Time::deltaTime();
    const glm::vec3 scale = me.localScale();
    if (d < 100.0f) {
        const float s = d / 0.1f / 1000.0f;
        newScale = glm::vec3(s);
        if (scale.x > 0.3f) me.setLocalScale(slerpScale(scale, newScale, dt));
    } else if (scale.x < 1.0f) {
        me.setLocalScale(slerpScale(scale, defaultScale, dt));
    }

    if (target && blue && blue->activeSelf()) {
        if (red) red->setActive(true);
        blue->setActive(false);
    } else if (!target && red && red->activeSelf()) {
        red->setActive(false);
        if (blue) blue->setActive(true);
    }
}

} // namespace game

using game::CrossIndication;
DT_REGISTER(CrossIndication, engine::Behaviour) {
    DT_FIELDS(c, player, newScale, defaultScale, blue, red);
    DT_STATICS(c, distance, target);
}
