#include "content/sandbox/SandboxFollowCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>

namespace content {

namespace {
float headingDegrees(const engine::Transform& t) {
    const glm::vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}
} // namespace

glm::vec3 SandboxFollowCamera::restingPosition() const {
    const float r = glm::radians(yaw);
    const glm::vec3 back{-std::sin(r), 0.0f, -std::cos(r)};
    return target->position() + back * distance + glm::vec3(0, height, 0);
}

void SandboxFollowCamera::Snap() {
    if (!target) return;
    yaw = headingDegrees(*target);
    lastTargetPosition_ = target->position();
    transform().setPosition(restingPosition());
    transform().lookAt(target->position() + glm::vec3(0, lookHeight, 0));
}

void SandboxFollowCamera::Start() {
    Snap();
}

void SandboxFollowCamera::LateUpdate() {
    if (!target) return;
    const float dt = engine::Time::deltaTime();
    // Exponential easing: the same feel at any frame rate.
    const float turn = 1.0f - std::exp(-turnSharpness * dt);
    const float follow = 1.0f - std::exp(-positionSharpness * dt);
    // Swing round only while the target walks away from the view, roughly: one walking towards the
    // camera would chase the camera's own turn and spin on the spot, and a sideways walk would curl
    // into a circle.
    const glm::vec3 moved = target->position() - lastTargetPosition_;
    lastTargetPosition_ = target->position();
    const bool walking = dt > 0 && glm::length(glm::vec2(moved.x, moved.z)) > 0.5f * dt;
    const float diff = std::remainder(headingDegrees(*target) - yaw, 360.0f);
    if (walking && std::abs(diff) < 60.0f) yaw += diff * turn;
    const glm::vec3 p = transform().position();
    transform().setPosition(p + (restingPosition() - p) * follow);
    transform().lookAt(target->position() + glm::vec3(0, lookHeight, 0));
}

} // namespace content

using content::SandboxFollowCamera;
DT_REGISTER(SandboxFollowCamera, engine::Behaviour) {
    DT_FIELDS(c, target, distance, height, lookHeight, positionSharpness, turnSharpness, yaw);
    DT_OPS(c, Snap);
}
