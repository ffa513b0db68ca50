#pragma once
// Keeps the play camera behind and above its target, looking at it, after everything has moved.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <glm/vec3.hpp>

namespace content {

class FollowCamera : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    glm::vec3 offset{0.0f, 4.5f, -8.0f}; // from the target, in world axes (or the target's, behind it)
    float lookHeight = 1.5f;             // aims at this point above the target's feet
    // Over the shoulder: the offset turns with the target's heading and the camera looks this far
    // ahead of it, parallel to its facing, so the screen centre is where the target faces.
    bool behindTarget = false;
    bool behindWhileArmed = false; // the same, only while the player has a firearm in hand
    float lookAhead = 25.0f;
    // Off while the player walks with the joystick: the over-the-shoulder view holds the heading it had
    // instead of swinging round with every turn of the walker, and takes it up again when the walk ends.
    bool rotate = true;
    float sharpness = 8.0f; // how quickly it catches up, per second; 0 snaps

    void Start() override;
    void LateUpdate() override;

private:
    void place(float t);
    glm::vec3 heldForward_{0.0f, 0.0f, 1.0f};
};

} // namespace content
