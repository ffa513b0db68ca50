/*
 * Supplies the box volume to Collider: a new size marks the physics shape for rebuilding, and
 * shapeDesc() passes the full, unscaled extents, which Collider scales and halves itself.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Registry.h"

namespace engine {

void BoxCollider::setSize(const glm::vec3& s) {
    size_ = s;
    shapeChanged();
}

Collider::ShapeDesc BoxCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.size = size_;
    return d;
}

} // namespace engine

using engine::BoxCollider;
DT_REGISTER(BoxCollider, engine::Collider) {
    c.property(
        "size", [](BoxCollider& b) { return b.size(); }, [](BoxCollider& b, glm::vec3 v) { b.setSize(v); });
}
