#pragma once
// A capsule-shaped collision volume along one local axis (0 = x, 1 = y, 2 = z); the height includes
// both rounded ends, as characters are measured.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis);
    ShapeDesc shapeDesc() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace engine
