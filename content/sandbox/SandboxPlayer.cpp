#include "content/sandbox/SandboxPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "packages/joystick/Joystick.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace content {

void SandboxPlayer::Awake() {
    if (!body) body = gameObject().getComponent<engine::Rigidbody>();
}

void SandboxPlayer::trackDrag() {
    using engine::Input;
    using engine::TouchPhase;
    // Once a frame, from whichever hook runs first: a frame without a fixed step must still see a
    // finger go down, and the frame's fixed steps must already see it lift.
    if (engine::Time::frameCount() == trackedFrame_) return;
    trackedFrame_ = engine::Time::frameCount();
    // A drag steers only when it began off the user interface, so tapping Reset does not walk.
    const engine::Touch* steering = nullptr;
    for (const engine::Touch& t : Input::touches()) {
        if (dragFinger < 0 && t.phase == TouchPhase::Began && !engine::UI::isPointerOverUI(t.fingerId)) {
            dragFinger = t.fingerId;
            dragStart = t.position;
        }
        if (t.fingerId == dragFinger) steering = &t;
    }
    if (!steering || steering->phase == TouchPhase::Ended || steering->phase == TouchPhase::Canceled) {
        dragFinger = -1;
        dragStick_ = glm::vec2(0.0f);
        return;
    }
    // Screen y grows upwards, so dragging up walks away from the camera.
    dragStick_ = (steering->position - dragStart) / dragRadius;
}

glm::vec2 SandboxPlayer::readStick() {
    trackDrag();
    // The on-screen joystick, which the keys and a pad's stick push too.
    glm::vec2 stick{engine::Input::getAxis(packages::Joystick::kHorizontalAxis),
                    engine::Input::getAxis(packages::Joystick::kVerticalAxis)};
    if (glm::length(dragStick_) > glm::length(stick)) stick = dragStick_;
    const float len = glm::length(stick);
    return len > 1.0f ? stick / len : stick;
}

void SandboxPlayer::FixedUpdate() {
    // Read here rather than in Update, which runs after the frame's fixed steps: a key let go this
    // frame must not walk one more step.
    moveInput = readStick();
    glm::vec3 forward{0, 0, 1}, right{1, 0, 0};
    if (engine::Camera* cam = engine::Camera::main()) {
        const glm::vec3 f = cam->transform().forward();
        const glm::vec3 flat{f.x, 0.0f, f.z};
        if (glm::length(flat) > 1e-4f) {
            forward = glm::normalize(flat);
            right = {forward.z, 0.0f, -forward.x}; // +x is to the right of +z, y up
        }
    }
    moveDirection = right * moveInput.x + forward * moveInput.y;

    if (!body || body->isKinematic()) return;
    // Walking sets the horizontal speed outright and leaves the vertical one to gravity and contacts,
    // so the capsule stops dead at a wall and rides up the ramp.
    const glm::vec3 v = body->velocity();
    const glm::vec3 walk = moveDirection * speed;
    body->setVelocity({walk.x, v.y, walk.z});
}

void SandboxPlayer::Update() {
    trackDrag();
    if (glm::length(moveDirection) > 0.05f) {
        const float want = std::atan2(moveDirection.x, moveDirection.z);
        const glm::vec3 f = transform().forward();
        const float have = std::atan2(f.x, f.z);
        float diff = std::remainder(want - have, 2.0f * glm::pi<float>());
        const float step = glm::radians(turnSpeed) * engine::Time::deltaTime();
        if (std::abs(diff) > step) diff = std::copysign(step, diff);
        transform().setRotation(glm::angleAxis(have + diff, glm::vec3(0, 1, 0)));
    }
}

} // namespace content

using content::SandboxPlayer;
DT_REGISTER(SandboxPlayer, engine::Behaviour) {
    DT_FIELDS(c, speed, turnSpeed, dragRadius, body);
    DT_READ_ONLY(c, moveInput, moveDirection, dragFinger, dragStart);
}
