/*
 * Measures how far its object moved over the ground since the last frame, smooths that speed and
 * writes it to the pose. Start has to record the position first, or the opening measurement would
 * run from the origin.
 */
#include "content/people/PersonStride.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "packages/character/HumanoidPose.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace content::people {

void PersonStride::Start() {
    if (!pose) pose = gameObject().getComponent<packages::HumanoidPose>();
    last_ = transform().position();
}

void PersonStride::Update() {
    const float dt = engine::Time::deltaTime();
    const glm::vec3 now = transform().position();
    if (dt <= 0.0f) return;
    glm::vec3 moved = now - last_;
    last_ = now;
    moved.y = 0.0f;
    // A jump to a new place (a person sent out again, a teleport) is no walk.
    const float measured = std::min(glm::length(moved) / dt, 12.0f);
    // At response 12 and a 1/60 s frame, a fifth of the gap closes.
    speed_ += (measured - speed_) * std::clamp(response * dt, 0.0f, 1.0f);
    if (packages::HumanoidPose* p = pose.get()) p->groundSpeed = speed_;
}

} // namespace content::people

using content::people::PersonStride;
DT_REGISTER(PersonStride, engine::Behaviour) {
    DT_FIELDS(c, pose, response);
    c.property("speed", [](PersonStride& s) { return s.speed(); });
}
