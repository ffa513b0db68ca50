#pragma once
// A sphere-shaped collision volume. Its radius scales with the largest axis of the object's scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    ShapeDesc shapeDesc() const override;

private:
    float radius_ = 0.5f;
};

} // namespace engine
