/*
 * Keeps one camera as owner of the view and writes that camera's pose to the transform and camera
 * component. A change of owner stores the picture on show as the start, and later placements mix
 * from it towards the owner's fresh pose until the elapsed time reaches the duration.
 */
#include "packages/vehicles/CameraBlend.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include <algorithm>

namespace packages {

// A zero or negative duration reads as finished, which also avoids dividing by zero.
float CameraBlend::progress() const {
    return duration <= 0.0f ? 1.0f : std::clamp(elapsed_ / duration, 0.0f, 1.0f);
}

void CameraBlend::take(engine::Behaviour& camera) {
    engine::Behaviour* before = owner.get();
    if (before == &camera) return;
    owner = &camera;
    if (before && before->enabled()) before->setEnabled(false);
    // Before the first placement there is no shown view to blend from, so no blend starts.
    if (placed_) blendFromHere();
}

void CameraBlend::blendFromHere() {
    // Reads the pose on show, mixed or not, so a blend begun during another carries on without a
    // jump.
    from_ = here();
    elapsed_ = 0.0f;
    placedFrame_ = engine::Time::frameCount();
}

void CameraBlend::place(const engine::Behaviour& camera, const Pose& pose) {
    if (owner.get() != &camera) return;
    placed_ = true;
    if (!enabled() || !blending()) {
        write(pose);
        return;
    }
    // The frame the blend starts on still shows the old view; from the next on it moves by game time.
    if (engine::Time::frameCount() != placedFrame_) elapsed_ += engine::Time::deltaTime();
    // Checked again because adding this frame's time may have ended the blend.
    if (!blending()) {
        write(pose);
        return;
    }
    const float t = progress();
    // With duration 0.5 and elapsed 0.125, t is 0.25 and s is 0.15625.
    const float s = t * t * (3.0f - 2.0f * t); // eases out of the old view and into the new one
    Pose mixed;
    mixed.position = glm::mix(from_.position, pose.position, s);
    mixed.rotation = glm::slerp(from_.rotation, pose.rotation, s);
    mixed.fieldOfView = from_.fieldOfView + (pose.fieldOfView - from_.fieldOfView) * s;
    write(mixed);
}

CameraBlend::Pose CameraBlend::here() const {
    Pose p;
    p.position = transform().position();
    p.rotation = transform().rotation();
    if (const auto* camera = gameObject().getComponent<engine::Camera>()) p.fieldOfView = camera->fieldOfView;
    return p;
}

void CameraBlend::write(const Pose& pose) {
    transform().setPosition(pose.position);
    transform().setRotation(pose.rotation);
    if (auto* camera = gameObject().getComponent<engine::Camera>()) camera->fieldOfView = pose.fieldOfView;
}

CameraBlend* CameraBlend::of(engine::Behaviour& camera) {
    return camera.gameObject().getComponent<CameraBlend>();
}

void CameraBlend::apply(engine::Behaviour& camera, const Pose& pose) {
    if (CameraBlend* blend = of(camera)) {
        // With no owner yet, the first camera to apply a pose claims the view; otherwise place
        // would ignore it.
        if (!blend->owner) blend->owner = &camera;
        blend->place(camera, pose);
        return;
    }
    camera.transform().setPosition(pose.position);
    camera.transform().setRotation(pose.rotation);
    if (auto* view = camera.gameObject().getComponent<engine::Camera>()) view->fieldOfView = pose.fieldOfView;
}

} // namespace packages

using packages::CameraBlend;
DT_REGISTER(CameraBlend, engine::Behaviour) {
    DT_FIELDS(c, duration, owner);
    c.property("blending", [](CameraBlend& b) { return b.blending(); });
    c.property("progress", [](CameraBlend& b) { return b.progress(); });
}
