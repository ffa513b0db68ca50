#pragma once
// The street people's character mover: turns a move request (world frame, crouch, jump) into turning,
// ground or air movement and the body's animation parameters. With no animation root motion, the body
// travels at a speed that follows the forward amount.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

namespace engine {
class Animator;
class Rigidbody;
class CapsuleCollider;
class AnimatorController;
class NavMeshAgent;
} // namespace engine

namespace packages {

class ThirdPersonCharacter : public engine::Behaviour {
public:
    float movingTurnSpeed = 360.0f;     // degrees per second at full forward
    float stationaryTurnSpeed = 180.0f; // degrees per second standing
    float jumpPower = 6.0f;
    float gravityMultiplier = 2.0f;
    float runCycleLegOffset = 0.2f;
    float walkSpeed = 1.4f; // m/s at forward 0.5
    float runSpeed = 4.0f;  // m/s at forward 1
    float groundCheckDistance = 0.3f;

    // What the last move left: read by tests and the console.
    float turnAmount = 0.0f;
    float forwardAmount = 0.0f;
    bool isGrounded = true;
    bool crouching = false;
    glm::vec3 groundNormal{0.0f, 1.0f, 0.0f};

    void Awake() override;

    void Move(glm::vec3 move, bool crouch, bool jump);
    // Straight ahead at full forward amount without turning; the caller faces the body first.
    void RuntoPlayer(glm::vec3 move, bool crouch, bool jump);

    // The parameters the mover writes, for a body's animator controller.
    static void addParameters(engine::AnimatorController& controller);

    // Ground speed for a forward amount: walk at 0.5, run at 1, linear in between and below.
    float speedFor(float forward) const;

private:
    void step(glm::vec3 move, bool crouch, bool jump, bool straight);
    void checkGround();
    void applyTurn();
    void travel(bool jump, bool crouch);
    void scaleCapsule(bool crouch);
    void updateAnimator(glm::vec3 move);

    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<engine::CapsuleCollider> capsule_;
    engine::Ref<engine::NavMeshAgent> agent_;
    float capsuleHeight_ = 2.0f;
    glm::vec3 capsuleCenter_{0.0f, 1.0f, 0.0f};
    float originalGroundCheck_ = 0.3f;
};

} // namespace packages
