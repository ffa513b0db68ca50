/*
 * Turns the motion of a target vehicle into a camera pose once a frame. LateUpdate() measures the
 * target's velocity, eases heading, field of view, pivot height and boom length towards their
 * wanted values, and passes the pose to CameraBlend::apply(). The eased state lives in members
 * between frames, so a new target must first go through snap(), which LateUpdate() detects by
 * comparing target with snappedTo_. OnEnable() clears snappedTo_ to force the same reset.
 */
#include "packages/vehicles/VehicleCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "packages/vehicles/CameraBlend.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace packages {
namespace {

// The way from one heading to another, the short way round, in degrees.
float shortWay(float from, float to) {
    // fmod keeps the sign of its first argument, so d lies between -360 and 360 and one correction
    // is enough: from 350 to 10 gives -340, then 20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

// The inverse of the atan2(x, z) used for yaw: 0 degrees points along +z, 90 along +x.
glm::vec3 heading(float degrees) {
    const float a = glm::radians(degrees);
    return {std::sin(a), 0.0f, std::cos(a)};
}

// The part of the remaining way to cover this frame. The clamp lets a long frame land on the goal
// instead of overshooting it: rate 3 gives 0.06 at dt 0.02 and 1 at dt 0.5.
float share(float rate, float dt) {
    return std::clamp(rate * dt, 0.0f, 1.0f);
}

} // namespace

void VehicleCamera::setView(const CameraViewSetting& settings) {
    cameraViews = settings.cameraViews;
    distance = settings.distance;
    height = settings.height;
    Angle = settings.Angle;
    currentView = 0;
    // Set outright, so the boom does not ease over from the length it had behind the previous
    // vehicle.
    currentDistance = distance;
}

void VehicleCamera::NextView() {
    // The chase view counts as one, so two viewpoints give the cycle 0, 1, 2, 0, and with none the
    // index stays at 0.
    const int views = static_cast<int>(cameraViews.size()) + 1;
    // A viewpoint gone with its part is passed over.
    for (int step = 0; step < views; ++step) {
        currentView = (currentView + 1) % views;
        if (currentView == 0 || cameraViews[static_cast<std::size_t>(currentView - 1)]) break;
    }
    // A camera that does not own the blend leaves it alone, so it cannot disturb the owner's.
    if (CameraBlend* blend = CameraBlend::of(*this); blend && blend->owner.get() == this)
        blend->blendFromHere();
}

void VehicleCamera::OnEnable() {
    if (CameraBlend* blend = CameraBlend::of(*this)) blend->take(*this);
    drag_.release();
    // Makes the next LateUpdate() snap even to the same target, whose last yaw and position went
    // stale while the camera was off.
    snappedTo_ = nullptr;
}

void VehicleCamera::snap() {
    const glm::vec3 f = target->forward();
    // A nose pointing straight up or down has no heading, so the boom falls back to 0 degrees.
    yaw_ = std::abs(f.x) + std::abs(f.z) > 1e-4f ? glm::degrees(std::atan2(f.x, f.z)) : 0.0f;
    dragYaw_ = 0.0f;
    sinceDrag_ = returnDelay;
    // Without this the first velocity measured would be the jump from the old target's place,
    // divided by one frame.
    lastPosition_ = target->position();
    velocity_ = glm::vec3(0.0f);
    speed = 0.0f;
    pivotHeight_ = target->position().y + height;
    fov_ = fieldOfView;
    currentDistance = distance;
    snappedTo_ = target;
}

void VehicleCamera::Update() {
    if (engine::Input::getKeyDown(engine::Key::C)) NextView();
}

// Call it once a frame: each call moves lastPosition_ on. With dt 0 the average is kept, and a
// move made meanwhile does not count as speed later.
glm::vec3 VehicleCamera::targetVelocity(float dt) {
    const glm::vec3 position = target->position();
    if (dt > 0.0f) {
        const glm::vec3 measured = (position - lastPosition_) / dt;
        // A frame's step is uneven (fixed physics steps against render frames): a short average.
        velocity_ += (measured - velocity_) * share(12.0f, dt);
    }
    lastPosition_ = position;
    return velocity_;
}

// Needs `back` to be of unit length, since the hit distances are added up along it. With a
// distance of 5, own bodywork met at 0.4 restarts the cast at 0.45, and a wall 2 further on gives
// 2.45.
float VehicleCamera::clearDistance(const glm::vec3& pivot, const glm::vec3& back) const {
    const engine::Transform* vehicle = &target.get()->root();
    glm::vec3 origin = pivot;
    float travelled = 0.0f;
    // The vehicle's own bodywork does not count: past it, look again.
    for (int tries = 0; tries < 4 && travelled < distance; ++tries) {
        auto hit = engine::Physics::sphereCast(origin, collisionRadius, back, distance - travelled,
                                               collisionMask, engine::QueryTriggers::Ignore);
        if (!hit) return distance;
        if (!hit->transform || &hit->transform->root() != vehicle)
            return std::max(minDistance, travelled + hit->distance);
        // The extra 5 cm starts the next cast beyond the surface just met. After four hits on the
        // vehicle itself the full distance is used.
        const float step = hit->distance + 0.05f;
        travelled += step;
        origin += back * step;
    }
    return distance;
}

void VehicleCamera::LateUpdate() {
    if (!target) return;
    if (snappedTo_.get() != target.get()) snap();
    const float dt = engine::Time::deltaTime();

    const glm::vec3 v = targetVelocity(dt);
    const glm::vec3 flat{v.x, 0.0f, v.z};
    speed = glm::length(flat);
    const glm::vec3 f = target->forward();
    const glm::vec3 nose{f.x, 0.0f, f.z};
    float wanted = yaw_;
    // In reverse the travel points out of the tail, and following it would swing the boom round to
    // the front. If the nose has no level part either, yaw_ stays as it is.
    if (speed > headingSpeed && glm::dot(flat, nose) > 0.0f)
        wanted = glm::degrees(std::atan2(flat.x, flat.z));
    else if (glm::dot(nose, nose) > 1e-8f)
        wanted = glm::degrees(std::atan2(nose.x, nose.z));
    // yaw_ is not wrapped: from 350 towards 10 it runs on to 370, which shortWay() and heading()
    // treat alike.
    yaw_ += shortWay(yaw_, wanted) * share(rotationDamping, dt);

    const glm::vec2 travel = drag_.update();
    if (drag_.held()) {
        dragYaw_ += travel.x * dragSpeed;
        sinceDrag_ = 0.0f;
    } else {
        sinceDrag_ += dt;
        // The finger's turn also unwinds the short way: 270 degrees eases on to 360, the same
        // heading as 0, rather than back through 180.
        if (sinceDrag_ >= returnDelay) dragYaw_ -= shortWay(0.0f, dragYaw_) * share(returnSpeed, dt);
    }

    const float wantedFov =
        fieldOfView + speedFieldOfView * std::clamp(speed / std::max(topSpeed, 1e-3f), 0.0f, 1.0f);
    fov_ += (wantedFov - fov_) * share(2.0f, dt);

    CameraBlend::Pose pose;
    pose.fieldOfView = fov_;
    // currentView is a registered field and may lie outside the list, hence the range check. A
    // viewpoint that is gone falls through to the chase view. Heading and speed are already
    // updated above, so the chase view finds them current when it returns.
    if (currentView > 0 && currentView <= static_cast<int>(cameraViews.size()))
        if (const engine::Transform* view = cameraViews[static_cast<std::size_t>(currentView - 1)].get()) {
            pose.position = view->position();
            pose.rotation = view->rotation();
            CameraBlend::apply(*this, pose);
            return;
        }

    pivotHeight_ += (target->position().y + height - pivotHeight_) * share(heightDamping, dt);
    const glm::vec3 pivot{target->position().x, pivotHeight_, target->position().z};
    const glm::vec3 along = heading(yaw_ + dragYaw_);
    const float rise = glm::radians(Angle);
    // With Angle 20 and a boom of 5 the camera sits about 4.7 behind the pivot and 1.7 above it.
    const glm::vec3 back = glm::normalize(-along * std::cos(rise) + glm::vec3(0.0f, std::sin(rise), 0.0f));
    // In at once when something comes between, out again gently once it is past.
    const float clear = clearDistance(pivot, back);
    currentDistance =
        clear < currentDistance ? clear : currentDistance + (clear - currentDistance) * share(3.0f, dt);
    pose.position = pivot + back * currentDistance;
    // With the default settings at 20 m/s the camera aims 0.5 + 0.05 * 20 = 1.5 m ahead of the
    // pivot.
    const glm::vec3 aim = pivot + along * (lookAhead + lookAheadPerSpeed * speed) - pose.position;
    pose.rotation = glm::quatLookAtLH(glm::normalize(aim), {0, 1, 0});
    CameraBlend::apply(*this, pose);
}

} // namespace packages

using packages::CameraViewSetting;
using packages::VehicleCamera;
DT_REGISTER(CameraViewSetting, void) {
    DT_FIELDS(c, cameraViews, distance, height, Angle);
}
DT_REGISTER(VehicleCamera, engine::Behaviour) {
    DT_FIELDS(c, target, cameraViews, distance, height, Angle, currentView, rotationDamping, heightDamping,
              lookAhead, lookAheadPerSpeed, headingSpeed, fieldOfView, speedFieldOfView, topSpeed, dragSpeed,
              returnDelay, returnSpeed, collisionMask, collisionRadius, minDistance);
    DT_READ_ONLY(c, speed, currentDistance);
    DT_OPS(c, NextView);
}
