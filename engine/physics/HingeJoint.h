#pragma once
// A joint that turns about `axis` alone, as an elbow or a knee. The angle is this body's turn about `axis`
// from the rest pose, positive as glm::angleAxis turns; with limits on it stays within [lowerLimit,
// upperLimit] degrees. `secondaryAxis` plays no part.
#include "engine/physics/Joint.h"

namespace engine {

class HingeJoint final : public Joint {
public:
    bool useLimits() const { return useLimits_; }
    void setUseLimits(bool on);
    float lowerLimit() const { return lowerLimit_; }
    void setLowerLimit(float degrees);
    float upperLimit() const { return upperLimit_; }
    void setUpperLimit(float degrees);
    // The angle now, from the bodies' poses in the simulation.
    float angle() const;
    Desc desc() const override;

private:
    bool useLimits_ = true;
    float lowerLimit_ = -90.0f;
    float upperLimit_ = 90.0f;
};

} // namespace engine
