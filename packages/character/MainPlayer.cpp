#include "packages/character/MainPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace packages {

namespace {

using engine::Physics;
using engine::QueryTriggers;
using glm::vec3;

constexpr vec3 kUp{0.0f, 1.0f, 0.0f};
// Slopes steeper than this (the normal's up part below it) are walls, not ground.
constexpr float kWalkableNormalY = 0.6f;
// A probe starts this far above the feet so that it never starts inside the ground it looks for.
constexpr float kProbeLift = 0.1f;

vec3 flat(const vec3& v) {
    return {v.x, 0.0f, v.z};
}

} // namespace

void MainPlayer::Awake() {
    instance = this;
    if (!animator) animator = gameObject().getComponent<engine::Animator>();
    if (!audioSource) audioSource = gameObject().getComponent<engine::AudioSource>();
}

void MainPlayer::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

engine::Rigidbody* MainPlayer::body() const {
    return gameObject().getComponent<engine::Rigidbody>();
}

engine::CapsuleCollider* MainPlayer::capsule() const {
    return capsule_.get();
}

std::vector<engine::AudioClipPtr> MainPlayer::defaultFootsteps() {
    static const std::vector<engine::AudioClipPtr> clips = [] {
        std::vector<engine::AudioClipPtr> made;
        const int rate = engine::AudioClip::kDefaultFrequency;
        for (unsigned i = 0; i < 4; ++i) {
            // A soft thud under a short scuff; the seed and the thud's pitch tell the steps apart.
            auto scuff = engine::AudioClip::noiseBurst(0.09f + 0.01f * static_cast<float>(i), 0.35f, 11 + i);
            const float pitch = 70.0f + 12.0f * static_cast<float>(i);
            std::vector<float> samples(scuff->frameCount());
            for (std::size_t f = 0; f < samples.size(); ++f) {
                const float t = static_cast<float>(f) / static_cast<float>(rate);
                const float thud = 0.5f * std::sin(6.2831853f * pitch * t) * std::exp(-t * 40.0f);
                samples[f] = scuff->sample(f, 0) * 0.6f + thud;
            }
            made.push_back(engine::AudioClip::fromSamples("footstep " + std::to_string(i + 1),
                                                          std::move(samples), 1, rate));
        }
        return made;
    }();
    return clips;
}

void MainPlayer::Move(vec3 move, bool crouch, bool jump) {
    const float dt = engine::Time::fixedDeltaTime();
    if (!capsuleRead_) {
        // The body's own capsule, not a hit box: read once, a frame's steps must not allocate.
        for (auto* c : gameObject().getComponents<engine::CapsuleCollider>())
            if (!c->isTrigger()) {
                capsule_ = c;
                capsuleHeight_ = c->height();
                capsuleCenter_ = c->center();
                break;
            }
        capsuleRead_ = true;
    }
    if (glm::length(move) > 1.0f) move = glm::normalize(move);
    engine::Transform& t = transform();
    if (t.position().y < fallLimit) {
        const vec3 p = t.position();
        t.setPosition({p.x, recoverHeight, p.z});
        if (engine::Rigidbody* b = body()) b->setVelocity(vec3(0.0f));
    }

    checkGroundStatus();
    // Along the ground: uphill moves climb, downhill moves descend instead of leaving the slope.
    vec3 worldMove = move - groundNormal * glm::dot(move, groundNormal);
    if (glm::length(move) > 1e-5f && glm::length(worldMove) > 1e-5f)
        worldMove = glm::normalize(worldMove) * glm::length(move);
    const vec3 localMove = t.inverseTransformDirection(worldMove);
    turnAmount = localMove.x;
    forwardAmount = localMove.z;
    applyTurn(localMove, dt);

    if (isGrounded)
        groundMovement(worldMove, crouch, jump);
    else
        airborneMovement(worldMove, dt);

    scaleCapsuleForCrouching(crouch);
    preventStandingInLowHeadroom();
    updateAnimator(move);
    if (!isCrouching) progressStepCycle(glm::length(move), dt);
}

void MainPlayer::checkGroundStatus() {
    engine::Rigidbody* b = body();
    const vec3 feet = transform().position();
    const float rising = b ? b->velocity().y : 0.0f;
    // Just after take-off the ground is still under the feet: look barely below them while rising.
    const float reach = rising > 0.5f ? 0.01f : groundCheckDistance;
    const vec3 origin = feet + kUp * (stepHeight + kProbeLift);
    groundHit_ = false;
    isGrounded = false;
    groundNormal = kUp;
    const auto hit = Physics::raycast(origin, -kUp, stepHeight + kProbeLift + reach,
                                      Physics::kDefaultRaycastLayers, QueryTriggers::Ignore);
    if (!hit || hit->normal.y < kWalkableNormalY) return;
    groundHit_ = true;
    groundY_ = hit->point.y;
    // Standing: the ground is no higher than a step above the feet and no further below than the reach.
    if (groundY_ <= feet.y + stepHeight && feet.y - groundY_ <= reach) {
        isGrounded = true;
        groundNormal = hit->normal;
    }
}

void MainPlayer::applyTurn(const vec3& localMove, float dt) {
    if (std::abs(localMove.x) + std::abs(localMove.z) < 1e-4f) return;
    // Quicker on the move than on the spot; the whole turn toward the move is cut to this step's share.
    const float speed =
        stationaryTurnSpeed + (movingTurnSpeed - stationaryTurnSpeed) * std::clamp(forwardAmount, 0.0f, 1.0f);
    const float wanted = glm::degrees(std::atan2(localMove.x, localMove.z));
    const float limit = speed * dt;
    const float yaw = std::clamp(wanted, -limit, limit);
    transform().rotate(vec3(0.0f, yaw, 0.0f), engine::Space::World);
}

void MainPlayer::groundMovement(const vec3& worldMove, bool crouch, bool jump) {
    engine::Rigidbody* b = body();
    if (!b) return;
    const vec3 v = worldMove * (runSpeed * moveSpeedMultiplier);
    if (jump && !crouch) {
        b->setUseGravity(true);
        b->setVelocity({v.x, jumpPower, v.z});
        isGrounded = false;
        return;
    }
    // Held on the ground: no gravity to sink it into the floor, the height taken from the probe.
    b->setUseGravity(false);
    if (!stepUp(worldMove)) {
        const vec3 p = transform().position();
        if (groundHit_) transform().setPosition({p.x, groundY_, p.z});
    }
    b->setVelocity(v);
}

bool MainPlayer::stepUp(const vec3& worldMove) {
    const vec3 heading = flat(worldMove);
    if (glm::length(heading) < 0.05f) return false;
    engine::CapsuleCollider* c = capsule();
    const float radius = c ? c->radius() : 0.4f;
    const vec3 feet = transform().position();
    const vec3 ahead = feet + glm::normalize(heading) * (radius + 0.08f);
    // From a step's height down in front of the body: a wall or a car is taller, so the probe starts
    // inside it and sees nothing; a kerb or a stair has its top found.
    const auto top = Physics::raycast(ahead + kUp * (stepHeight + 0.02f), -kUp, stepHeight + 0.02f,
                                      Physics::kDefaultRaycastLayers, QueryTriggers::Ignore);
    if (!top || top->normal.y < kWalkableNormalY) return false;
    const float rise = top->point.y - feet.y;
    if (rise <= 0.02f || rise > stepHeight) return false;
    // Room for the body up there?
    const vec3 raised = feet + kUp * (rise + 0.01f);
    if (Physics::raycast(raised + kUp * radius, kUp, capsuleHeight_ - radius, Physics::kDefaultRaycastLayers,
                         QueryTriggers::Ignore))
        return false;
    transform().setPosition(raised);
    return true;
}

void MainPlayer::airborneMovement(const vec3& worldMove, float dt) {
    engine::Rigidbody* b = body();
    if (!b) return;
    b->setUseGravity(true);
    const vec3 extra = Physics::gravity() * gravityMultiplier - Physics::gravity();
    vec3 v = b->velocity();
    v += extra * dt;
    const vec3 steer = worldMove * (runSpeed * moveSpeedMultiplier);
    v.x = steer.x;
    v.z = steer.z;
    // A fall faster than the ground is thick must not carry the body through it within one step.
    if (v.y < 0.0f) {
        const vec3 feet = transform().position();
        const float drop = -v.y * dt + (-Physics::gravity().y) * dt * dt;
        const auto below = Physics::raycast(feet + kUp * kProbeLift, -kUp, kProbeLift + drop,
                                            Physics::kDefaultRaycastLayers, QueryTriggers::Ignore);
        if (below && below->normal.y >= kWalkableNormalY) {
            transform().setPosition({feet.x, below->point.y, feet.z});
            v.y = 0.0f;
            isGrounded = true;
            b->setUseGravity(false);
        }
    }
    b->setVelocity(v);
}

void MainPlayer::scaleCapsuleForCrouching(bool crouch) {
    engine::CapsuleCollider* c = capsule();
    if (!c) return;
    if (isGrounded && crouch) {
        if (isCrouching) return;
        c->setHeight(capsuleHeight_ * crouchHeightScale);
        c->setCenter(capsuleCenter_ * crouchHeightScale);
        isCrouching = true;
        return;
    }
    if (isCrouching && !headroomClear()) return; // stays down under a low ceiling
    if (isCrouching) {
        c->setHeight(capsuleHeight_);
        c->setCenter(capsuleCenter_);
    }
    isCrouching = false;
}

void MainPlayer::preventStandingInLowHeadroom() {
    if (!isCrouching && !headroomClear()) isCrouching = true;
}

bool MainPlayer::headroomClear() const {
    engine::CapsuleCollider* c = capsule();
    const float radius = c ? c->radius() : 0.4f;
    const vec3 from = transform().position() + kUp * radius;
    // A sphere the body's width, from the hips up to the standing height.
    return !Physics::sphereCast(from, radius * 0.5f, kUp, std::max(0.0f, capsuleHeight_ - radius * 1.5f),
                                Physics::kDefaultRaycastLayers, QueryTriggers::Ignore);
}

void MainPlayer::updateAnimator(const vec3& move) {
    if (!animator) return;
    animator->setFloat("Forward", forwardAmount);
    animator->setFloat("Turn", turnAmount);
    animator->setBool("Crouch", isCrouching);
    animator->setBool("OnGround", isGrounded);
    engine::Rigidbody* b = body();
    if (!isGrounded) {
        animator->setFloat("Jump", b ? b->velocity().y : 0.0f);
    } else {
        const float cycle = animator->getCurrentStateInfo(0).normalizedTime + runCycleLegOffset;
        const float phase = cycle - std::floor(cycle);
        animator->setFloat("JumpLeg", phase < 0.5f ? forwardAmount : -forwardAmount);
    }
    animator->speed = (isGrounded && glm::length(move) > 0.0f) ? animSpeedMultiplier : 1.0f;
}

void MainPlayer::progressStepCycle(float moveLength, float dt) {
    engine::Rigidbody* b = body();
    const bool moving = b && glm::length(flat(b->velocity())) > 0.01f;
    if (!moving || moveLength <= 0.0f) return;
    stepCycle += moveLength * dt;
    if (stepCycle <= nextStep) return;
    nextStep = stepCycle + stepInterval;
    if (useFootSteps && isGrounded) playFootStepAudio();
}

void MainPlayer::playFootStepAudio() {
    if (!audioSource || footstepSounds.size() < 2) return;
    // Any but the first; the one played then becomes the first, so it cannot come twice in a row.
    const int n = engine::Random::range(1, static_cast<int>(footstepSounds.size()) - 1);
    const auto index = static_cast<std::size_t>(n);
    audioSource->playOneShot(footstepSounds[index]);
    std::swap(footstepSounds[index], footstepSounds[0]);
}

} // namespace packages

using packages::MainPlayer;
DT_REGISTER(MainPlayer, engine::Behaviour) {
    DT_FIELDS(c, animator, movingTurnSpeed, stationaryTurnSpeed, jumpPower, gravityMultiplier,
              runCycleLegOffset, moveSpeedMultiplier, animSpeedMultiplier, groundCheckDistance, runSpeed,
              stepHeight, crouchHeightScale, stepInterval, useFootSteps);
    // The clips by name, in their present order (the one played last first).
    c.property("footstepSounds", [](MainPlayer& p) {
        std::string names;
        for (const auto& clip : p.footstepSounds)
            names += (names.empty() ? "" : ", ") + (clip ? clip->name() : std::string("none"));
        return names;
    });
    DT_FIELDS(c, audioSource, fallLimit, recoverHeight, isGrounded, isCrouching, turnAmount, forwardAmount,
              groundNormal, stepCycle, nextStep);
    DT_STATICS(c, instance);
    DT_OPS(c, Move);
}
