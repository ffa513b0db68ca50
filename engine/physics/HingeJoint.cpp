/*
 * Holds the hinge's limits and measures its angle. Each setter stores its value and calls
 * jointChanged(), so a registered joint is built again from desc() at the world's next sync.
 * angle() works from the two bodies' rotations and not from the constraint, so it also answers
 * while the joint is not simulated.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {

void HingeJoint::setUseLimits(bool on) {
    useLimits_ = on;
    jointChanged();
}

void HingeJoint::setLowerLimit(float degrees) {
    lowerLimit_ = degrees;
    jointChanged();
}

void HingeJoint::setUpperLimit(float degrees) {
    upperLimit_ = degrees;
    jointChanged();
}

float HingeJoint::angle() const {
    const Rigidbody* self = gameObject().getComponent<Rigidbody>();
    if (!self) return 0.0f;
    const Rigidbody* other = connectedBody();
    // With no connected body the rest rotation is relative to the world, so identity stands in for
    // the other body.
    const glm::quat otherRot = other ? other->rotation() : glm::quat(1, 0, 0, 0);
    // The turn since the rest pose, in this body's own frame.
    const glm::quat d = glm::inverse(connectedRotation()) * glm::inverse(otherRot) * self->rotation();
    const float len = glm::length(axis());
    if (len < 1e-6f) return 0.0f;
    const glm::vec3 a = axis() / len;
    // A quaternion and its negative are the same turn, so the doubled atan2 can pass half a turn:
    // a quarter turn held as w = -0.707, dot = -0.707 gives -270 degrees, which the folds below
    // bring to 90.
    float radians = 2.0f * std::atan2(glm::dot(glm::vec3(d.x, d.y, d.z), a), d.w);
    if (radians > glm::pi<float>()) radians -= glm::two_pi<float>();
    if (radians < -glm::pi<float>()) radians += glm::two_pi<float>();
    return radians * 180.0f / glm::pi<float>();
}

Joint::Desc HingeJoint::desc() const {
    Desc d;
    d.kind = Desc::Kind::Hinge;
    d.useLimits = useLimits_;
    d.lowerLimit = lowerLimit_;
    d.upperLimit = upperLimit_;
    return d;
}

} // namespace engine

using engine::HingeJoint;
DT_REGISTER(HingeJoint, engine::Joint) {
    c.property(
        "useLimits", [](HingeJoint& j) { return j.useLimits(); },
        [](HingeJoint& j, bool on) { j.setUseLimits(on); });
    c.property(
        "lowerLimit", [](HingeJoint& j) { return j.lowerLimit(); },
        [](HingeJoint& j, float d) { j.setLowerLimit(d); });
    c.property(
        "upperLimit", [](HingeJoint& j) { return j.upperLimit(); },
        [](HingeJoint& j, float d) { j.setUpperLimit(d); });
    c.property("angle", [](HingeJoint& j) { return j.angle(); });
}
