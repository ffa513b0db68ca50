/*
 * Turns each move request into one pass through step(): probe the ground, derive turn and forward
 * amounts, rotate, resize the capsule, set the velocity, then feed the animator. The order
 * matters, because isGrounded from the probe decides both crouching and jumping, and a jump clears
 * it again before the animator reads it. Nothing runs per frame by itself; a caller must call Move
 * or RuntoPlayer for every step. Awake must come first, since it looks up the components and
 * records the standing capsule that crouching scales from.
 */
#include "packages/character/ThirdPersonCharacter.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace packages {

namespace {
// Added to the ray's length as well, so the reach below the feet stays exactly
// groundCheckDistance.
constexpr float kGroundProbeLift = 0.1f; // the ray starts a little above the feet
}

void ThirdPersonCharacter::Awake() {
    animator_ = gameObject().getComponent<engine::Animator>();
    body_ = gameObject().getComponent<engine::Rigidbody>();
    capsule_ = gameObject().getComponent<engine::CapsuleCollider>();
    agent_ = gameObject().getComponent<engine::NavMeshAgent>();
    if (capsule_) {
        capsuleHeight_ = capsule_->height();
        capsuleCenter_ = capsule_->center();
    }
    // travel() overwrites groundCheckDistance while airborne and restores it from this copy, so a
    // value set after Awake does not last.
    originalGroundCheck_ = groundCheckDistance;
}

// The names must match those updateAnimator() writes.
void ThirdPersonCharacter::addParameters(engine::AnimatorController& controller) {
    controller.addFloat("Forward").addFloat("Turn").addBool("Crouch").addBool("OnGround", true);
    controller.addFloat("Jump").addFloat("JumpLeg");
}

// With the default speeds, 0.25 gives 0.7 m/s, 0.75 gives 1.4 + 2.6 * 0.5 = 2.7 m/s, and a
// negative amount gives the same speed backwards.
float ThirdPersonCharacter::speedFor(float forward) const {
    const float f = std::clamp(forward, -1.0f, 1.0f);
    const float a = std::abs(f);
    const float s = a <= 0.5f ? walkSpeed * a / 0.5f : walkSpeed + (runSpeed - walkSpeed) * (a - 0.5f) / 0.5f;
    return f < 0.0f ? -s : s;
}

void ThirdPersonCharacter::Move(glm::vec3 move, bool crouch, bool jump) {
    step(move, crouch, jump, false);
}

void ThirdPersonCharacter::RuntoPlayer(glm::vec3 move, bool crouch, bool jump) {
    step(move, crouch, jump, true);
}

void ThirdPersonCharacter::step(glm::vec3 move, bool crouch, bool jump, bool straight) {
    if (glm::length(move) > 1.0f) move = glm::normalize(move);
    glm::vec3 local = transform().inverseTransformDirection(move);
    checkGround();
    local -= groundNormal * glm::dot(local, groundNormal);
    // Radians from straight ahead, positive to the right: a move due right gives about 1.57, and
    // no move gives 0, so the body holds its heading.
    turnAmount = std::atan2(local.x, local.z);
    forwardAmount = local.z;
    if (straight) {
        turnAmount = 0.0f;
        forwardAmount = 1.0f;
    }
    applyTurn();
    scaleCapsule(crouch);
    travel(jump, crouch);
    updateAnimator(local);
}

void ThirdPersonCharacter::checkGround() {
    const glm::vec3 from = transform().position() + glm::vec3(0.0f, kGroundProbeLift, 0.0f);
    auto hit =
        engine::Physics::raycast(from, {0.0f, -1.0f, 0.0f}, kGroundProbeLift + groundCheckDistance,
                                 engine::Physics::kDefaultRaycastLayers, engine::QueryTriggers::Ignore);
    if (hit) {
        groundNormal = hit->normal;
        isGrounded = true;
    } else {
        groundNormal = {0.0f, 1.0f, 0.0f};
        isGrounded = false;
    }
}

// turnAmount scales the turn rate, so the turn eases off as the body comes to face its move.
// Standing with 1.57 it turns at 1.57 * 180, about 283 degrees per second.
void ThirdPersonCharacter::applyTurn() {
    const float speed =
        stationaryTurnSpeed + (movingTurnSpeed - stationaryTurnSpeed) * std::abs(forwardAmount);
    const float degrees = turnAmount * speed * engine::Time::deltaTime();
    if (degrees != 0.0f)
        transform().setRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) *
                                transform().rotation());
}

// While an agent leads or the body is kinematic, a jump request is dropped. Without a rigidbody
// the object just slides along its forward axis, with no jump or gravity.
void ThirdPersonCharacter::travel(bool jump, bool crouch) {
    // A navigation agent that moves this object is the body's motion while it walks a path.
    if (engine::NavMeshAgent* agent = agent_.get())
        if (agent->enabled() && agent->updatePosition() && agent->hasPath()) return;
    const glm::vec3 ahead = transform().forward() * speedFor(forwardAmount);
    engine::Rigidbody* body = body_.get();
    if (body && body->isKinematic()) return; // standing: held in place
    if (!body) {
        transform().setPosition(transform().position() + ahead * engine::Time::deltaTime());
        return;
    }
    glm::vec3 v = body->velocity();
    if (isGrounded) {
        // On the ground nothing falls: the pull of gravity the contact would cancel is not kept.
        v.y = std::max(v.y, 0.0f);
        groundCheckDistance = originalGroundCheck_;
        if (jump && !crouch) {
            v.y = jumpPower;
            isGrounded = false;
            // A shorter probe lets go of the floor just left sooner, so the next step is less
            // likely to count as grounded and cancel the rise.
            groundCheckDistance = 0.1f;
        }
    } else {
        // Extra gravity on top of the world's, so a fall is quick; the ground check shortens while rising.
        v += engine::Physics::gravity() * (gravityMultiplier - 1.0f) * engine::Time::deltaTime();
        groundCheckDistance = v.y < 0.0f ? originalGroundCheck_ : 0.01f;
    }
    // Sideways velocity is replaced outright, in the air too, so pushes from collisions do not
    // build up; only the vertical part carries over.
    body->setVelocity({ahead.x, v.y, ahead.z});
}

// Halving height and centre together keeps the feet in place: height 2 at centre 1 becomes height
// 1 at centre 0.5, with the bottom still at 0.
void ThirdPersonCharacter::scaleCapsule(bool crouch) {
    engine::CapsuleCollider* c = capsule_.get();
    if (isGrounded && crouch) {
        if (crouching) return;
        if (c) {
            c->setHeight(capsuleHeight_ * 0.5f);
            c->setCenter(capsuleCenter_ * 0.5f);
        }
        crouching = true;
        return;
    }
    if (!crouching) return;
    // Stand up only with headroom above the crouched capsule.
    if (c) {
        // The half-radius sphere starts with its underside at half the standing height. A hit
        // leaves crouching set, so standing up is tried again on the next step.
        const float radius = c->radius() * 0.5f;
        const glm::vec3 from = transform().position() + glm::vec3(0.0f, radius + capsuleHeight_ * 0.5f, 0.0f);
        if (engine::Physics::sphereCast(from, radius, {0.0f, 1.0f, 0.0f}, capsuleHeight_ * 0.5f,
                                        engine::Physics::kDefaultRaycastLayers,
                                        engine::QueryTriggers::Ignore))
            return;
        c->setHeight(capsuleHeight_);
        c->setCenter(capsuleCenter_);
    }
    crouching = false;
}

void ThirdPersonCharacter::updateAnimator(glm::vec3) {
    engine::Animator* a = animator_.get();
    if (!a) return;
    a->setFloat("Forward", forwardAmount);
    a->setFloat("Turn", turnAmount);
    a->setBool("Crouch", crouching);
    a->setBool("OnGround", isGrounded);
    const float vertical = body_ ? body_->velocity().y : 0.0f;
    if (!isGrounded) a->setFloat("Jump", vertical);
    // Which leg leads: the run cycle's half, so a jump from a run starts off the right foot.
    const float cycle = std::fmod(engine::Time::time() * 1.2f + runCycleLegOffset, 1.0f);
    // With offset 0.2, time 1.0 gives cycle 0.4 and a positive leg; time 0.5 gives 0.8 and a
    // negative one. It is written only on the ground, so the take-off leg holds through the jump.
    const float leg = (cycle < 0.5f ? 1.0f : -1.0f) * forwardAmount;
    if (isGrounded) a->setFloat("JumpLeg", leg);
}

} // namespace packages

using packages::ThirdPersonCharacter;
DT_REGISTER(ThirdPersonCharacter, engine::Behaviour) {
    DT_FIELDS(c, movingTurnSpeed, stationaryTurnSpeed, jumpPower, gravityMultiplier, runCycleLegOffset,
              walkSpeed, runSpeed, groundCheckDistance);
    DT_READ_ONLY(c, turnAmount, forwardAmount, isGrounded, crouching, groundNormal);
    DT_OPS(c, Move, RuntoPlayer);
}
