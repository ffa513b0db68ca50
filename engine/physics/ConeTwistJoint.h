#pragma once
// A ball joint whose `axis` may swing within a cone and twist about itself within a span, as a shoulder, a
// hip or a neck. Spans are half-angles in degrees from the rest pose: swingSpan1 towards `secondaryAxis`,
// swingSpan2 towards axis × secondaryAxis, twistSpan each way about `axis`.
#include "engine/physics/Joint.h"

namespace engine {

class ConeTwistJoint final : public Joint {
public:
    float swingSpan1() const { return swingSpan1_; }
    void setSwingSpan1(float degrees);
    float swingSpan2() const { return swingSpan2_; }
    void setSwingSpan2(float degrees);
    float twistSpan() const { return twistSpan_; }
    void setTwistSpan(float degrees);
    Desc desc() const override;

private:
    float swingSpan1_ = 45.0f;
    float swingSpan2_ = 45.0f;
    float twistSpan_ = 45.0f;
};

} // namespace engine
