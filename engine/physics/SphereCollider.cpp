#include "engine/physics/SphereCollider.h"

#include "engine/core/Registry.h"

namespace engine {

void SphereCollider::setCenter(const glm::vec3& c) {
    center_ = c;
    shapeChanged();
}

void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

Collider::ShapeDesc SphereCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.center = center_;
    d.radius = radius_;
    return d;
}

} // namespace engine

using engine::SphereCollider;
DT_REGISTER(SphereCollider, engine::Collider) {
    c.property(
        "center", [](SphereCollider& s) { return s.center(); },
        [](SphereCollider& s, glm::vec3 v) { s.setCenter(v); });
    c.property(
        "radius", [](SphereCollider& s) { return s.radius(); },
        [](SphereCollider& s, float r) { s.setRadius(r); });
}
