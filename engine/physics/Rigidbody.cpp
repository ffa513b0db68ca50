/*
 * Keeps the component's own fields and its Bullet body in agreement. Setters store the value
 * first, then, while the body is registered, either write to Bullet directly or report the change
 * to PhysicsWorld. Velocities are read from Bullet while registered and from the fields otherwise,
 * so OnDisable copies them back before the body leaves the world. Forces go straight to Bullet
 * when registered; outside it, only those that amount to an instant velocity change are kept.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletState.h"

#include <algorithm>

namespace engine {

namespace {
// Null when no engine is current, which lets OnDisable run during teardown without needing a
// world.
PhysicsWorld* runningWorld() {
    return Engine::hasCurrent() ? Engine::current().service<PhysicsWorld>() : nullptr;
}
} // namespace

Rigidbody::Rigidbody() : impl_(std::make_unique<Impl>()) {
    impl_->owner.body = this;
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
Rigidbody::~Rigidbody() = default;

void Rigidbody::setMass(float mass) {
    // The floor keeps mass above zero: addForce divides by it, and Bullet treats a zero mass as
    // static. setMass(0) therefore stores 1e-7.
    mass_ = std::max(mass, 1e-7f);
    if (impl_->registered) PhysicsWorld::get().bodyChanged(*this);
}

glm::vec3 Rigidbody::velocity() const {
    if (impl_->registered) return toGlm(impl_->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(const glm::vec3& v) {
    velocity_ = v;
    if (!impl_->registered || isKinematic_) return;
    impl_->body->setLinearVelocity(toBt(v));
    // A sleeping body is not integrated, so without waking it the new velocity would have no
    // effect.
    impl_->body->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (impl_->registered) return toGlm(impl_->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    angularVelocity_ = w;
    if (!impl_->registered || isKinematic_) return;
    impl_->body->setAngularVelocity(toBt(w));
    impl_->body->activate(true);
}

void Rigidbody::setIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (impl_->registered) PhysicsWorld::get().bodyChanged(*this);
}

void Rigidbody::setUseGravity(bool use) {
    if (use == useGravity_) return;
    useGravity_ = use;
    if (impl_->registered) PhysicsWorld::get().bodyChanged(*this);
}

void Rigidbody::setConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    if (impl_->registered) PhysicsWorld::get().bodyChanged(*this);
}

void Rigidbody::setSleepThresholds(float linear, float angular) {
    sleepLinear_ = std::max(linear, 0.0f);
    sleepAngular_ = std::max(angular, 0.0f);
    // Tests for the Bullet body, not for registration; with no body yet, the values wait in the
    // fields until OnEnable passes them on.
    if (impl_->body) impl_->body->setSleepingThresholds(sleepLinear_, sleepAngular_);
}

glm::vec3 Rigidbody::position() const {
    // Being registered is not enough here: outside the Bullet world the Transform holds the pose.
    if (impl_->inWorld) return toGlm(impl_->body->getWorldTransform().getOrigin());
    return transform().position();
}

glm::quat Rigidbody::rotation() const {
    if (impl_->inWorld) return toGlm(impl_->body->getWorldTransform().getRotation());
    return transform().rotation();
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    if (isKinematic_) return;
    // Without a Bullet body, an impulse of 10 on a mass of 2 adds 5 to the stored velocity. Force
    // and Acceleration act over a step's duration, so they are dropped.
    if (!impl_->registered) {
        if (mode == ForceMode::VelocityChange)
            velocity_ += force;
        else if (mode == ForceMode::Impulse)
            velocity_ += force / mass_;
        return;
    }
    btRigidBody& b = *impl_->body;
    b.activate(true);
    switch (mode) {
    case ForceMode::Force:
        b.applyCentralForce(toBt(force));
        break;
    case ForceMode::Acceleration:
        // Bullet divides by mass, so multiplying first cancels it: an acceleration of 3 on a mass
        // of 2 is applied as a force of 6.
        b.applyCentralForce(toBt(force * mass_));
        break;
    case ForceMode::Impulse:
        b.applyCentralImpulse(toBt(force));
        break;
    case ForceMode::VelocityChange:
        b.applyCentralImpulse(toBt(force * mass_));
        break;
    }
}

void Rigidbody::addRelativeForce(const glm::vec3& force, ForceMode mode) {
    addForce(rotation() * force, mode);
}

void Rigidbody::addForceAtPosition(const glm::vec3& force, const glm::vec3& at, ForceMode mode) {
    if (isKinematic_) return;
    if (!impl_->registered) {
        // The point of application is lost here, so an unregistered body gains no spin from it.
        addForce(force, mode);
        return;
    }
    btRigidBody& b = *impl_->body;
    b.activate(true);
    // Bullet wants the offset from the centre of mass in world axes, not a world point: a centre
    // at (0, 1, 0) and a point at (0, 1, 2) give (0, 0, 2).
    const btVector3 rel = toBt(at) - b.getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        b.applyForce(toBt(force), rel);
        break;
    case ForceMode::Acceleration:
        b.applyForce(toBt(force * mass_), rel);
        break;
    case ForceMode::Impulse:
        b.applyImpulse(toBt(force), rel);
        break;
    case ForceMode::VelocityChange:
        b.applyImpulse(toBt(force * mass_), rel);
        break;
    }
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    if (isKinematic_) return;
    if (!impl_->registered) {
        // An impulse would need the inertia tensor, which only the Bullet body has, so just the
        // direct velocity change is kept.
        if (mode == ForceMode::VelocityChange) angularVelocity_ += torque;
        return;
    }
    btRigidBody& b = *impl_->body;
    b.activate(true);
    switch (mode) {
    case ForceMode::Force:
        b.applyTorque(toBt(torque));
        break;
    case ForceMode::Impulse:
        b.applyTorqueImpulse(toBt(torque));
        break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
        // Both ask for a change of angular velocity regardless of how the body's mass is spread.
        const btMatrix3x3 inertia = b.getInvInertiaTensorWorld().inverse();
        // Bullet multiplies by the inverse inertia, which cancels this product: with an inertia of
        // 4 about an axis, a change of 2 rad/s needs an angular impulse of 8.
        const btVector3 t = inertia * toBt(torque);
        if (mode == ForceMode::Acceleration)
            b.applyTorque(t);
        else
            b.applyTorqueImpulse(t);
        break;
    }
    }
}

void Rigidbody::movePosition(const glm::vec3& p) {
    if (!impl_->registered) {
        transform().setPosition(p);
        return;
    }
    // Position and rotation requests are held separately, so either can be made alone; a second
    // call before the request is used replaces the first.
    impl_->movePos = p;
    PhysicsWorld::get().bodyMoved(*this);
}

void Rigidbody::moveRotation(const glm::quat& r) {
    if (!impl_->registered) {
        transform().setRotation(r);
        return;
    }
    impl_->moveRot = glm::normalize(r);
    PhysicsWorld::get().bodyMoved(*this);
}

void Rigidbody::sleep() {
    if (!impl_->registered || isKinematic_) return;
    // Velocities are cleared before the state changes, so a later wake does not resume the old
    // motion.
    impl_->body->setLinearVelocity(btVector3(0, 0, 0));
    impl_->body->setAngularVelocity(btVector3(0, 0, 0));
    impl_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    if (impl_->inWorld) impl_->body->activate(true);
}

bool Rigidbody::isSleeping() const {
    // A body outside the world counts as awake.
    return impl_->inWorld && !impl_->body->isActive();
}

void Rigidbody::Awake() {
    PhysicsWorld::get();
}

void Rigidbody::OnEnable() {
    PhysicsWorld::get().addBody(*this);
    // The Bullet body exists from now on.
    setSleepThresholds(sleepLinear_, sleepAngular_);
}

void Rigidbody::OnDisable() {
    // Must come before removeBody, while the Bullet body still holds the current motion.
    if (impl_->registered) {
        velocity_ = toGlm(impl_->body->getLinearVelocity());
        angularVelocity_ = toGlm(impl_->body->getAngularVelocity());
    }
    if (auto* w = runningWorld()) w->removeBody(*this);
}

void Rigidbody::OnDestroy() {}

} // namespace engine

using engine::Rigidbody;
DT_REGISTER(Rigidbody, engine::Component) {
    c.property(
        "mass", [](Rigidbody& b) { return b.mass(); }, [](Rigidbody& b, float m) { b.setMass(m); });
    c.property(
        "velocity", [](Rigidbody& b) { return b.velocity(); },
        [](Rigidbody& b, glm::vec3 v) { b.setVelocity(v); });
    c.property(
        "angularVelocity", [](Rigidbody& b) { return b.angularVelocity(); },
        [](Rigidbody& b, glm::vec3 v) { b.setAngularVelocity(v); });
    c.property(
        "isKinematic", [](Rigidbody& b) { return b.isKinematic(); },
        [](Rigidbody& b, bool k) { b.setIsKinematic(k); });
    c.property(
        "useGravity", [](Rigidbody& b) { return b.useGravity(); },
        [](Rigidbody& b, bool g) { b.setUseGravity(g); });
    c.property(
        "drag", [](Rigidbody& b) { return b.drag(); }, [](Rigidbody& b, float d) { b.setDrag(d); });
    c.property(
        "angularDrag", [](Rigidbody& b) { return b.angularDrag(); },
        [](Rigidbody& b, float d) { b.setAngularDrag(d); });
    // Exposed as the integer bit mask: 80 is 16 + 64, freezing rotation about x and z.
    c.property(
        "constraints", [](Rigidbody& b) { return static_cast<int>(b.constraints()); },
        [](Rigidbody& b, int f) { b.setConstraints(static_cast<engine::RigidbodyConstraints>(f)); });
    // The two thresholds share one setter, so each property passes the other's current value back
    // unchanged.
    c.property(
        "sleepThreshold", [](Rigidbody& b) { return b.sleepThreshold(); },
        [](Rigidbody& b, float v) { b.setSleepThresholds(v, b.sleepAngularThreshold()); });
    c.property(
        "sleepAngularThreshold", [](Rigidbody& b) { return b.sleepAngularThreshold(); },
        [](Rigidbody& b, float v) { b.setSleepThresholds(b.sleepThreshold(), v); });
    c.property("position", [](Rigidbody& b) { return b.position(); });
    c.property("isSleeping", [](Rigidbody& b) { return b.isSleeping(); });
    c.op("Sleep", &Rigidbody::sleep).op("WakeUp", &Rigidbody::wakeUp);
}
