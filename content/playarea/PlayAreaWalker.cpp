/*
 * Moves a character's rigidbody from stick input and turns it to face the way it walks. Update
 * merges the joystick axes with a free finger drag into `move`, at most one unit long, and lifts
 * the object back up when it has dropped below `fallLimit`. FixedUpdate turns the latest `move`
 * into horizontal velocity relative to `view`. Jumping changes only the vertical speed, which
 * FixedUpdate carries over, so the two don't cancel each other.
 */
#include "content/playarea/PlayAreaWalker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UI.h"
#include "packages/joystick/Joystick.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace content {

void PlayAreaWalker::Update() {
    using engine::Input;
    // The on-screen joystick (which the keys and a pad's stick also push).
    glm::vec2 stick{Input::getAxis(packages::Joystick::kHorizontalAxis),
                    Input::getAxis(packages::Joystick::kVerticalAxis)};

    // A drag that starts off the HUD steers like a stick whose centre is where the finger came down.
    if (dragging_) {
        bool held = false;
        for (const engine::Touch& t : Input::touches())
            if (t.fingerId == dragFinger_ && t.phase != engine::TouchPhase::Ended &&
                t.phase != engine::TouchPhase::Canceled) {
                held = true;
                const glm::vec2 d = (t.position - dragStart_) / dragRange;
                // Full deflection is reached at `dragRange`: if that were 100, a finger 50 to the
                // right adds 0.5, and one 300 away still adds 1.
                stick += glm::length(d) > 1.0f ? glm::normalize(d) : d;
            }
        if (!held) dragging_ = false;
    } else {
        for (const engine::Touch& t : Input::touches())
            if (t.phase == engine::TouchPhase::Began && !engine::UI::isPointerOverUI(t.fingerId)) {
                dragging_ = true;
                dragFinger_ = t.fingerId;
                dragStart_ = t.position;
                break;
            }
    }
    // Joystick and drag together can exceed one unit, as can a diagonal; without this cap they
    // would walk faster than `speed`.
    if (glm::length(stick) > 1.0f) stick = glm::normalize(stick);
    move = stick;

    engine::Transform& t = transform();
    if (t.position().y < fallLimit) {
        const glm::vec3 p = t.position();
        t.setPosition({p.x, recoverHeight, p.z});
        // Without this the fall speed would survive the move back up.
        if (auto* body = gameObject().getComponent<engine::Rigidbody>()) body->setVelocity(glm::vec3(0.0f));
    }
}

void PlayAreaWalker::FixedUpdate() {
    auto* body = gameObject().getComponent<engine::Rigidbody>();
    if (!body) return;
    glm::vec3 forward{0, 0, 1}, right{1, 0, 0};
    if (view) {
        const glm::vec3 f = view->forward();
        // A view pointing straight up or down has no horizontal direction to normalize, so the
        // world axes stay in use.
        if (std::abs(f.x) + std::abs(f.z) > 1e-4f) {
            forward = glm::normalize(glm::vec3(f.x, 0.0f, f.z));
            right = glm::vec3(forward.z, 0.0f, -forward.x);
        }
    }
    const glm::vec3 heading = right * move.x + forward * move.y;
    const glm::vec3 v = body->velocity();
    body->setVelocity({heading.x * speed, v.y, heading.z * speed});
    // Near the stick's centre the last facing is kept, since a zero heading would snap the yaw to
    // 0. A heading along +x gives 90 degrees.
    if (glm::length(heading) > 0.1f) {
        const float yaw = glm::degrees(std::atan2(heading.x, heading.z));
        transform().setEulerAngles({0.0f, yaw, 0.0f});
    }
}

void PlayAreaWalker::jump() {
    auto* body = gameObject().getComponent<engine::Rigidbody>();
    if (!body) return;
    const glm::vec3 v = body->velocity();
    // Rising or falling faster than 0.2 refuses the jump.
    if (std::abs(v.y) > 0.2f) return;
    body->setVelocity({v.x, jumpSpeed, v.z});
}

} // namespace content

using content::PlayAreaWalker;
DT_REGISTER(PlayAreaWalker, engine::Behaviour) {
    DT_FIELDS(c, speed, dragRange, fallLimit, recoverHeight, view, move, jumpSpeed);
    DT_OPS(c, jump);
}
