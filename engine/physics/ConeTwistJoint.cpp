/*
 * Holds the three angle limits of a cone-twist joint, in degrees. Each setter stores its limit and
 * calls jointChanged() on the base class, even when the value is the same, and desc() gathers the
 * current limits for it.
 */
#include "engine/physics/ConeTwistJoint.h"

#include "engine/core/Registry.h"

namespace engine {

void ConeTwistJoint::setSwingSpan1(float degrees) {
    swingSpan1_ = degrees;
    jointChanged();
}

void ConeTwistJoint::setSwingSpan2(float degrees) {
    swingSpan2_ = degrees;
    jointChanged();
}

void ConeTwistJoint::setTwistSpan(float degrees) {
    twistSpan_ = degrees;
    jointChanged();
}

// The angles go out in degrees exactly as stored, neither converted nor clamped; other fields keep
// their defaults.
Joint::Desc ConeTwistJoint::desc() const {
    Desc d;
    d.kind = Desc::Kind::ConeTwist;
    d.swingSpan1 = swingSpan1_;
    d.swingSpan2 = swingSpan2_;
    d.twistSpan = twistSpan_;
    return d;
}

} // namespace engine

using engine::ConeTwistJoint;
DT_REGISTER(ConeTwistJoint, engine::Joint) {
    c.property(
        "swingSpan1", [](ConeTwistJoint& j) { return j.swingSpan1(); },
        [](ConeTwistJoint& j, float d) { j.setSwingSpan1(d); });
    c.property(
        "swingSpan2", [](ConeTwistJoint& j) { return j.swingSpan2(); },
        [](ConeTwistJoint& j, float d) { j.setSwingSpan2(d); });
    c.property(
        "twistSpan", [](ConeTwistJoint& j) { return j.twistSpan(); },
        [](ConeTwistJoint& j, float d) { j.setTwistSpan(d); });
}
