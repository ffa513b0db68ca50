#pragma once
// The sandbox's character: a capsule on a dynamic body, walked by the on-screen joystick (keys and a
// pad's stick push it too) or by a drag off the interface that works like a virtual stick, relative to
// the way the main camera looks.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Rigidbody;
}

namespace content {

class SandboxPlayer : public engine::Behaviour {
public:
    float speed = 5.0f;        // metres per second at full stick
    float turnSpeed = 720.0f;  // degrees per second towards the walking direction
    float dragRadius = 120.0f; // pixels of drag that make a full stick
    engine::Ref<engine::Rigidbody> body;

    // The stick as read this frame, x right and y forward, length at most 1.
    glm::vec2 moveInput{0.0f};
    // The world direction walked this frame (horizontal, length at most 1).
    glm::vec3 moveDirection{0.0f};
    // The finger steering the character, -1 when none.
    int dragFinger = -1;
    glm::vec2 dragStart{0.0f};

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void trackDrag();
    glm::vec2 readStick();
    long trackedFrame_ = -1;
    glm::vec2 dragStick_{0.0f};
};

} // namespace content
