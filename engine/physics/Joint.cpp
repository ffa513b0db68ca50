/*
 * Keeps a joint's settings and turns them into a Bullet constraint. A setter stores its value and
 * calls jointChanged(), which takes a registered joint's constraint out and queues the joint. At
 * the next sync the world brings the bodies in first, then calls Impl::build(), which reads desc()
 * and the stored frames. The rest pose is taken from the bodies once, guarded by `configured`, so
 * later rebuilds keep the same zero angles.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletState.h"
#include "engine/physics/detail/JointState.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>

namespace engine {

namespace {

// Unlike PhysicsWorld::get(), this only looks the world up and gives null when there is no engine,
// so OnDisable can run during teardown.
PhysicsWorld* runningWorld() {
    return Engine::hasCurrent() ? Engine::current().service<PhysicsWorld>() : nullptr;
}

glm::vec3 unitOr(const glm::vec3& v, const glm::vec3& fallback) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
}

// The frame's rotation in the body's space: the cone-twist's twist is along its x, the hinge turns about
// its z, as Bullet measures them.
glm::quat frameBasis(Joint::Desc::Kind kind, const glm::vec3& axis, const glm::vec3& secondary) {
    const glm::vec3 a = unitOr(axis, {1, 0, 0});
    // Takes out the part of `secondary` that lies along the axis: axis (1,0,0) with secondary
    // (1,1,0) leaves (0,1,0).
    glm::vec3 s = secondary - a * glm::dot(secondary, a);
    if (glm::length(s) < 1e-4f) {
        // Any square direction will do when the two were given parallel.
        const glm::vec3 helper = std::abs(a.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        s = helper - a * glm::dot(helper, a);
    }
    s = glm::normalize(s);
    // The columns are the frame's x, y and z. Both orders are right-handed, as quat_cast needs a
    // pure rotation.
    glm::mat3 m;
    if (kind == Joint::Desc::Kind::ConeTwist)
        m = glm::mat3(a, s, glm::cross(a, s));
    else
        m = glm::mat3(s, glm::cross(a, s), a);
    return glm::normalize(glm::quat_cast(m));
}

// How much of a joint's error the solver takes out each step. Bullet's 0.2 lets a limb landing hard
// stay off its anchor for many steps; much more and chains start to shiver.
constexpr float kAnchorErp = 0.5f;
// Bullet's cone shivers against its rim when pushed back any harder than this.
constexpr float kConeLimitErp = 0.3f;

float radians(float degrees) {
    return degrees * glm::pi<float>() / 180.0f;
}

} // namespace

// Checks the built constraint as well as the settings, because the constraint may still hold a
// body the joint no longer names. The settings also match joints not built yet, so a body that
// comes in gets them queued.
bool Joint::Impl::uses(const Joint& j, const Rigidbody& b) const {
    const btRigidBody* bb = b.impl().body.get();
    if (constraint && (&constraint->getRigidBodyA() == bb || &constraint->getRigidBodyB() == bb)) return true;
    return &j.gameObject() == &b.gameObject() || j.connectedBody() == &b;
}

// Returns false with no constraint when the joint cannot be simulated now; the world then leaves
// it out until something marks it again. The old constraint must already be out of the world,
// since the first line frees it.
bool Joint::Impl::build(Joint& j) {
    constraint.reset();
    Rigidbody* self = j.gameObject().getComponent<Rigidbody>();
    if (!self || !self->impl().inWorld) return false;
    Rigidbody* other = j.connectedBody();
    // A connected body that has gone must not read as "none", which would pin this body to the
    // world instead.
    if (wantsConnected && (!other || !other->impl().inWorld)) return false;
    if (other == self) return false;
    // Two kinematic sides, or a kinematic body tied to the world, leave the solver nothing to
    // move.
    if (self->isKinematic() && (!other || other->isKinematic())) return false;

    btRigidBody& selfBody = *self->impl().body;
    btRigidBody& otherBody = other ? *other->impl().body : btTypedConstraint::getFixedBody();
    const btTransform& selfPose = selfBody.getWorldTransform();
    const glm::vec3 selfScale = self->transform().lossyScale();
    const glm::vec3 otherScale = other ? other->transform().lossyScale() : glm::vec3(1.0f);
    // The body's Bullet pose carries no scale, so the anchor is scaled here: (0,1,0) on an object
    // scaled by 2 becomes (0,2,0).
    const glm::vec3 anchorM = j.anchor_ * selfScale;
    if (j.autoConfigure_ && !configured) {
        const glm::vec3 worldAnchor = toGlm(selfPose * toBt(anchorM));
        const glm::quat selfRot = toGlm(selfPose.getRotation());
        if (other) {
            const btTransform& otherPose = otherBody.getWorldTransform();
            const glm::quat invOther = glm::inverse(toGlm(otherPose.getRotation()));
            // Stored before the other's scale, which frameOther multiplies back in. With the other
            // body unrotated at (0,5,0), scale 2, and the world anchor at (0,7,0), this gives
            // (0,1,0).
            j.connectedAnchor_ = invOther * (worldAnchor - toGlm(otherPose.getOrigin())) / otherScale;
            j.connectedRotation_ = glm::normalize(invOther * selfRot);
        } else {
            j.connectedAnchor_ = worldAnchor;
            j.connectedRotation_ = selfRot;
        }
        configured = true;
    }

    const Desc d = j.desc();
    const glm::quat basis = frameBasis(d.kind, j.axis_, j.secondaryAxis_);
    const btTransform frameSelf(toBt(basis), toBt(anchorM));
    // At rest this body's rotation equals the other's times connectedRotation_, so applying the
    // same basis after it makes both frames coincide.
    const btTransform frameOther(toBt(glm::normalize(j.connectedRotation_ * basis)),
                                 toBt(j.connectedAnchor_ * otherScale));
    // The connected body is Bullet's A, so the limits read as this body's turn from its rest relative to it.
    if (d.kind == Desc::Kind::ConeTwist) {
        auto c = std::make_unique<btConeTwistConstraint>(otherBody, selfBody, frameOther, frameSelf);
        // A negative span counts as 0, which locks that direction.
        c->setLimit(radians(std::max(d.swingSpan1, 0.0f)), radians(std::max(d.swingSpan2, 0.0f)),
                    radians(std::max(d.twistSpan, 0.0f)), 1.0f, kConeLimitErp);
        // Axes 0 to 2 are the linear ones, so this stiffens the anchor and leaves the cone's own
        // limit factor alone.
        for (int axis = 0; axis < 3; ++axis)
            c->setParam(BT_CONSTRAINT_ERP, kAnchorErp, axis);
        constraint = std::move(c);
    } else {
        // Limits of -30 to 90 degrees are handed over as -90 to 30: negated and swapped, so the
        // lower stays below the upper.
        auto c = std::make_unique<btHingeConstraint>(otherBody, selfBody, frameOther, frameSelf, false);
        // Bullet's hinge angle is A's turn relative to B, the opposite way to this body's.
        if (d.useLimits) c->setLimit(radians(-d.upperLimit), radians(-d.lowerLimit), 0.9f, 0.3f, 1.0f);
        constraint = std::move(c);
    }
    if (j.solverIterations_ > 0) constraint->setOverrideNumSolverIterations(j.solverIterations_);
    return true;
}

Joint::Joint() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is a complete type, as its unique_ptr needs.
Joint::~Joint() = default;

// An unregistered joint needs no notice, because OnEnable queues it and the build reads the values
// current by then. Several changes between two syncs cost one build.
void Joint::jointChanged() {
    if (impl_->registered) PhysicsWorld::get().jointChanged(*this);
}

void Joint::setConnectedBody(Rigidbody* body) {
    // Both tests are needed: after the connected body is gone the reference already reads null,
    // yet setting null must still go through to tie the joint to the world.
    if (body == connectedBody_.get() && impl_->wantsConnected == (body != nullptr)) return;
    connectedBody_ = body;
    impl_->wantsConnected = body != nullptr;
    impl_->configured = false;
    jointChanged();
}

void Joint::setAnchor(const glm::vec3& a) {
    anchor_ = a;
    // The connected anchor is worked out from this one, so the rest pose has to be taken afresh.
    // The axes only turn the frame within it, so their setters leave `configured` alone.
    impl_->configured = false;
    jointChanged();
}

void Joint::setAxis(const glm::vec3& a) {
    axis_ = a;
    jointChanged();
}

void Joint::setSecondaryAxis(const glm::vec3& a) {
    secondaryAxis_ = a;
    jointChanged();
}

void Joint::setAutoConfigureConnectedAnchor(bool on) {
    autoConfigure_ = on;
    impl_->configured = false;
    jointChanged();
}

// With auto-configure on, a value set before the first build is replaced by that build.
void Joint::setConnectedAnchor(const glm::vec3& a) {
    connectedAnchor_ = a;
    jointChanged();
}

void Joint::setConnectedRotation(const glm::quat& r) {
    connectedRotation_ = glm::normalize(r);
    jointChanged();
}

// Bullet takes this flag only when the constraint is added to the world, hence the rebuild.
void Joint::setEnableCollision(bool on) {
    enableCollision_ = on;
    jointChanged();
}

void Joint::setSolverIterations(int n) {
    solverIterations_ = std::max(n, 0);
    jointChanged();
}

// False from a change until the next sync has built the joint again.
bool Joint::isSimulated() const {
    return impl_->inWorld;
}

void Joint::Awake() {
    PhysicsWorld::get();
}

void Joint::OnEnable() {
    PhysicsWorld::get().addJoint(*this);
}

void Joint::OnDisable() {
    if (auto* w = runningWorld()) w->removeJoint(*this);
}

} // namespace engine

using engine::Joint;
DT_REGISTER(Joint, engine::Behaviour) {
    c.property(
        "connectedBody", [](Joint& j) { return engine::Ref<engine::Rigidbody>(j.connectedBody()); },
        [](Joint& j, engine::Ref<engine::Rigidbody> b) { j.setConnectedBody(b.get()); });
    c.property(
        "anchor", [](Joint& j) { return j.anchor(); }, [](Joint& j, glm::vec3 v) { j.setAnchor(v); });
    c.property(
        "axis", [](Joint& j) { return j.axis(); }, [](Joint& j, glm::vec3 v) { j.setAxis(v); });
    c.property(
        "secondaryAxis", [](Joint& j) { return j.secondaryAxis(); },
        [](Joint& j, glm::vec3 v) { j.setSecondaryAxis(v); });
    c.property(
        "autoConfigureConnectedAnchor", [](Joint& j) { return j.autoConfigureConnectedAnchor(); },
        [](Joint& j, bool on) { j.setAutoConfigureConnectedAnchor(on); });
    c.property(
        "connectedAnchor", [](Joint& j) { return j.connectedAnchor(); },
        [](Joint& j, glm::vec3 v) { j.setConnectedAnchor(v); });
    c.property(
        "enableCollision", [](Joint& j) { return j.enableCollision(); },
        [](Joint& j, bool on) { j.setEnableCollision(on); });
    c.property(
        "solverIterations", [](Joint& j) { return j.solverIterations(); },
        [](Joint& j, int n) { j.setSolverIterations(n); });
    c.property("isSimulated", [](Joint& j) { return j.isSimulated(); });
}
