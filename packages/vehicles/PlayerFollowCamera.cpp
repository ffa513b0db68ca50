/*
 * Places the on-foot camera each frame, either orbiting the target at a world-axis offset or
 * sitting over its shoulder along a heading. LateUpdate turns drag travel into yaw, then place
 * moves the smoothed position_ a share of the way to its goal, aims from there and hands the pose
 * to CameraBlend. While view is set, that component is switched on and off with this one and
 * nothing is placed here.
 */
#include "packages/vehicles/PlayerFollowCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "packages/vehicles/CameraBlend.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace packages {
namespace {

// Positive degrees turn +Z towards +X and leave the height alone: (0, 4.5, -8) turned by 90
// becomes (-8, 4.5, 0).
glm::vec3 turned(const glm::vec3& v, float degrees) {
    const float a = glm::radians(degrees);
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

} // namespace

void PlayerFollowCamera::Move(bool Rotate) {
    rotate = Rotate;
    if (onMove) onMove();
}

void PlayerFollowCamera::Awake() {
    instance = this;
    if (const auto* camera = gameObject().getComponent<engine::Camera>())
        restFieldOfView_ = camera->fieldOfView;
}

void PlayerFollowCamera::OnDestroy() {
    // Another camera may have taken over instance since, and its entry has to stay.
    if (instance.get() == this) instance = nullptr;
}

void PlayerFollowCamera::OnEnable() {
    if (view) {
        view->setEnabled(true);
        return;
    }
    // Back from another camera: pick up behind the player at once, the blend eases the picture over.
    if (CameraBlend* blend = CameraBlend::of(*this)) blend->take(*this);
    if (started_) place(1.0f);
    drag_.release();
}

void PlayerFollowCamera::OnDisable() {
    if (view) view->setEnabled(false);
}

void PlayerFollowCamera::Start() {
    started_ = true;
    position_ = transform().position();
    place(1.0f);
}

void PlayerFollowCamera::LateUpdate() {
    if (view) return;
    const float dt = engine::Time::deltaTime();
    const glm::vec2 travel = drag_.update();
    if (rotate) yaw += travel.x * dragSpeed;
    // The exponential keeps the catch-up independent of the frame rate: sharpness 8 covers about
    // 12.5% of the gap in a 1/60 s frame, and two frames of half that length cover the same.
    place(sharpness <= 0.0f ? 1.0f : std::clamp(1.0f - std::exp(-sharpness * dt), 0.0f, 1.0f));
    if (overShoulder() && rotate && !drag_.held()) yaw -= yaw * std::clamp(returnSpeed * dt, 0.0f, 1.0f);
}

bool PlayerFollowCamera::overShoulder() const {
    return behindTarget || (behindWhileArmed && holdsFirearm && holdsFirearm());
}

void PlayerFollowCamera::place(float t) {
    if (!target || view) return;
    CameraBlend::Pose pose;
    pose.fieldOfView = restFieldOfView_;
    if (!overShoulder()) {
        const glm::vec3 goal = target->position() + turned(offset, yaw);
        position_ += (goal - position_) * t;
        pose.position = position_;
        // Aimed from the smoothed position, not the goal, so the target stays centred while the
        // camera lags.
        const glm::vec3 look = target->position() + glm::vec3(0.0f, lookHeight, 0.0f) - position_;
        pose.rotation = glm::dot(look, look) < 1e-12f ? transform().rotation()
                                                      : glm::quatLookAtLH(glm::normalize(look), {0, 1, 0});
        CameraBlend::apply(*this, pose);
        wasRotating_ = rotate;
        return;
    }
    // Only the heading counts: a target that tips over must not roll the view.
    const glm::vec3 f = target->forward();
    if (rotate)
        heldForward_ = std::abs(f.x) + std::abs(f.z) > 1e-4f ? glm::normalize(glm::vec3(f.x, 0.0f, f.z))
                                                             : glm::vec3(0.0f, 0.0f, 1.0f);
    else if (wasRotating_) {
        // The walk holds the view where the drag left it.
        heldForward_ = turned(heldForward_, yaw);
        // The turn now lives in heldForward_, so yaw starts from zero when rotation resumes.
        // wasRotating_ limits this to the first frame without rotate.
        yaw = 0.0f;
    }
    wasRotating_ = rotate;
    const glm::vec3 forward = rotate ? turned(heldForward_, yaw) : heldForward_;
    const glm::vec3 right{forward.z, 0.0f, -forward.x};
    const glm::vec3 base = target->position();
    const glm::vec3 goal = base + right * offset.x + glm::vec3(0.0f, offset.y, 0.0f) + forward * offset.z;
    position_ += (goal - position_) * t;
    pose.position = position_;
    // Once the position has settled the sideways offsets cancel and the view runs parallel to the
    // heading: with the default offsets it goes 25 + 8 = 33 m forward and 3 m down.
    const glm::vec3 look =
        base + right * offset.x + glm::vec3(0.0f, lookHeight, 0.0f) + forward * lookAhead - position_;
    pose.rotation = glm::dot(look, look) < 1e-12f ? transform().rotation()
                                                  : glm::quatLookAtLH(glm::normalize(look), {0, 1, 0});
    CameraBlend::apply(*this, pose);
}

} // namespace packages

using packages::PlayerFollowCamera;
DT_REGISTER(PlayerFollowCamera, engine::Behaviour) {
    DT_FIELDS(c, target, view, offset, lookHeight, rotate, sharpness, behindTarget, behindWhileArmed,
              lookAhead, dragSpeed, yaw, returnSpeed);
    DT_STATICS(c, instance);
    DT_OPS(c, Move);
}
