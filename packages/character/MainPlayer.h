#pragma once
// The player character: the single instance, the animation state machine its body plays, and the mover
// that walks, turns, jumps and crouches its capsule body by a move vector, one physics step at a time.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

#include <glm/vec3.hpp>
#include <vector>

namespace packages {

class MainPlayer : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;
    static inline engine::Ref<MainPlayer> instance;

    // Tuning, set per scene.
    float movingTurnSpeed = 360.0f;     // degrees per second at full forward
    float stationaryTurnSpeed = 180.0f; // degrees per second standing
    float jumpPower = 5.0f;             // metres per second upwards at take-off
    float gravityMultiplier = 2.0f;     // the air pulls this many times harder than the world's gravity
    float runCycleLegOffset = 0.2f;     // where in the run cycle the left leg leads
    float moveSpeedMultiplier = 1.0f;
    float animSpeedMultiplier = 1.0f;
    float groundCheckDistance = 0.3f; // how far below the feet still counts as standing
    float runSpeed = 5.0f;            // metres per second at a full forward move
    float stepHeight = 0.35f;         // a ledge up to this high is stepped onto, anything taller stops
    float crouchHeightScale = 0.5f;
    float stepInterval = 0.35f; // move-seconds between footsteps
    bool useFootSteps = true;
    std::vector<engine::AudioClipPtr> footstepSounds;
    engine::Ref<engine::AudioSource> audioSource;
    float fallLimit = -150.0f; // below this height the body is put back on the ground it left
    float recoverHeight = -98.0f;

    // What the last move found and did; read by the console and the tests.
    bool isGrounded = false;
    bool isCrouching = false;
    float turnAmount = 0.0f;
    float forwardAmount = 0.0f;
    glm::vec3 groundNormal{0.0f, 1.0f, 0.0f};
    float stepCycle = 0.0f;
    float nextStep = 0.0f;

    void Awake() override;
    void OnDestroy() override;

    // One physics step of movement: `move` in world axes (longer than 1 is cut to 1), a crouch held and
    // a jump asked for.
    void Move(glm::vec3 move, bool crouch, bool jump);

    // Synthesised steps on pavement, each a little different, for scenes without recorded ones.
    static std::vector<engine::AudioClipPtr> defaultFootsteps();

private:
    void checkGroundStatus();
    void applyTurn(const glm::vec3& localMove, float dt);
    void groundMovement(const glm::vec3& worldMove, bool crouch, bool jump);
    void airborneMovement(const glm::vec3& worldMove, float dt);
    bool stepUp(const glm::vec3& worldMove);
    void scaleCapsuleForCrouching(bool crouch);
    void preventStandingInLowHeadroom();
    bool headroomClear() const;
    void updateAnimator(const glm::vec3& move);
    void progressStepCycle(float moveLength, float dt);
    void playFootStepAudio();

    engine::Rigidbody* body() const;
    engine::CapsuleCollider* capsule() const;

    engine::Ref<engine::CapsuleCollider> capsule_;
    float capsuleHeight_ = 2.0f;
    glm::vec3 capsuleCenter_{0.0f, 1.0f, 0.0f};
    bool capsuleRead_ = false;
    float groundY_ = 0.0f;
    bool groundHit_ = false;
};

} // namespace packages
