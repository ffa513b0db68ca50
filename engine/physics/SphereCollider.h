#pragma once
// A sphere-shaped collision volume. Its radius scales with the largest axis of the object's scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& c);
    float radius() const { return radius_; }
    void setRadius(float r);
    ShapeDesc shapeDesc() const override;

private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
};

} // namespace engine
