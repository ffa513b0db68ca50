#pragma once
// A box-shaped collision volume: size and centre in the object's own space.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& s);
    ShapeDesc shapeDesc() const override;

private:
    glm::vec3 size_{1.0f};
};

} // namespace engine
