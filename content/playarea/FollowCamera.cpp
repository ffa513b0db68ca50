#include "content/playarea/FollowCamera.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace content {

void FollowCamera::Start() {
    place(1.0f);
}

void FollowCamera::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    place(sharpness <= 0.0f ? 1.0f : std::clamp(1.0f - std::exp(-sharpness * dt), 0.0f, 1.0f));
}

void FollowCamera::place(float t) {
    if (!target) return;
    engine::Transform& me = transform();
    const glm::vec3 goal = target->position() + offset;
    me.setPosition(me.position() + (goal - me.position()) * t);
    me.lookAt(target->position() + glm::vec3(0.0f, lookHeight, 0.0f));
}

} // namespace content

using content::FollowCamera;
DT_REGISTER(FollowCamera, engine::Behaviour) {
    c.field("target", &FollowCamera::target)
        .field("offset", &FollowCamera::offset)
        .field("lookHeight", &FollowCamera::lookHeight)
        .field("sharpness", &FollowCamera::sharpness);
}
