/*
 * Describes a sphere to the base collider by its radius, and reports radius changes so the shape
 * can follow.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Registry.h"

namespace engine {

void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

// The radius is passed on as set, without the object's scale.
Collider::ShapeDesc SphereCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.radius = radius_;
    return d;
}

} // namespace engine

using engine::SphereCollider;
DT_REGISTER(SphereCollider, engine::Collider) {
    c.property(
        "radius", [](SphereCollider& s) { return s.radius(); },
        [](SphereCollider& s, float r) { s.setRadius(r); });
}
