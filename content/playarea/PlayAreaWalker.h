#pragma once
// The play scene's stand-in for the player character until the real one exists: a capsule body that
// walks where the on-screen joystick or a finger's drag off the HUD point, relative to the camera, and is put
// back on the ground should it ever fall through the world.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace content {

class PlayAreaWalker : public engine::Behaviour {
public:
    float speed = 5.0f;        // metres per second at full stick
    float dragRange = 80.0f;   // pixels of drag that make full speed
    float fallLimit = -150.0f; // below this height the player is put back
    float recoverHeight = -98.0f;
    engine::Ref<engine::Transform> view; // moves are relative to its heading; none: world axes
    glm::vec2 move{0.0f};                // this frame's stick, -1..1 each

    float jumpSpeed = 5.0f; // metres per second upwards at take-off

    void Update() override;
    void FixedUpdate() override;
    // Takes off when standing (no vertical motion to speak of); ignored in the air.
    void jump();

private:
    bool dragging_ = false;
    int dragFinger_ = -1;
    glm::vec2 dragStart_{0.0f};
};

} // namespace content
