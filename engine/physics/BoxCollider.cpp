#include "engine/physics/BoxCollider.h"

#include "engine/core/Registry.h"

namespace engine {

void BoxCollider::setCenter(const glm::vec3& c) {
    center_ = c;
    shapeChanged();
}

void BoxCollider::setSize(const glm::vec3& s) {
    size_ = s;
    shapeChanged();
}

Collider::ShapeDesc BoxCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.center = center_;
    d.size = size_;
    return d;
}

} // namespace engine

using engine::BoxCollider;
DT_REGISTER(BoxCollider, engine::Collider) {
    c.property(
        "center", [](BoxCollider& b) { return b.center(); },
        [](BoxCollider& b, glm::vec3 v) { b.setCenter(v); });
    c.property(
        "size", [](BoxCollider& b) { return b.size(); }, [](BoxCollider& b, glm::vec3 v) { b.setSize(v); });
}
