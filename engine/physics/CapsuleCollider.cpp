/*
 * Supplies the capsule volume to Collider. Each setter stores its value and marks the physics
 * shape for rebuilding, and shapeDesc() passes the values on before the object's scale is applied.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Registry.h"

#include <algorithm>

namespace engine {

void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // Out-of-range axes go to the nearest valid one, so 5 is stored as 2 (z) and -1 as 0 (x).
    direction_ = std::clamp(axis, 0, 2);
    shapeChanged();
}

Collider::ShapeDesc CapsuleCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.radius = radius_;
    d.height = height_;
    d.direction = direction_;
    return d;
}

} // namespace engine

using engine::CapsuleCollider;
DT_REGISTER(CapsuleCollider, engine::Collider) {
    c.property(
        "radius", [](CapsuleCollider& x) { return x.radius(); },
        [](CapsuleCollider& x, float r) { x.setRadius(r); });
    c.property(
        "height", [](CapsuleCollider& x) { return x.height(); },
        [](CapsuleCollider& x, float h) { x.setHeight(h); });
    c.property(
        "direction", [](CapsuleCollider& x) { return x.direction(); },
        [](CapsuleCollider& x, int a) { x.setDirection(a); });
}
