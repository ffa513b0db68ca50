/*
 * Turns the shape a subclass describes into a Bullet shape and keeps the physics world informed
 * about the collider. Setters store the new value and, once the collider is registered, notify the
 * world; the enable, disable and destroy callbacks add, remove and forget it there. bounds() works
 * separately from the description and the current transform, so it needs no built shape.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletState.h"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/gtc/matrix_access.hpp>
#include <glm/mat3x3.hpp>

namespace engine {

namespace {
// Bullet misbehaves with zero-sized shapes; a tenth of a millimetre is as good as nothing.
constexpr float kMinDimension = 1e-4f;

float maxComponent(const glm::vec3& v) {
    return std::max({v.x, v.y, v.z});
}

// Null without a current engine or physics service, so setters and teardown callbacks can skip the
// notice.
PhysicsWorld* runningWorld() {
    return Engine::hasCurrent() ? Engine::current().service<PhysicsWorld>() : nullptr;
}
} // namespace

// Rebuilds the shape for one world scale and returns false when there is none, as for a mesh
// without vertices or indices. `shape` is the pointer in use; `ownShape` owns it except for an
// unscaled mesh, whose shape belongs to `mesh`.
bool Collider::Impl::buildShape(const Collider& c, const glm::vec3& scale) {
    shape = nullptr;
    ownShape.reset();
    shapeDirty = false;
    shapeScale = scale;
    const ShapeDesc d = c.shapeDesc();
    const glm::vec3 s = glm::abs(scale);
    shapeCenter = c.center() * scale;
    switch (d.kind) {
    case ShapeDesc::Kind::Box:
        // Bullet takes half extents: size 2 at scale -3 gives 3, the sign being dropped.
        ownShape = std::make_unique<btBoxShape>(
            toBt(glm::max(glm::abs(d.size) * s * 0.5f, glm::vec3(kMinDimension))));
        break;
    case ShapeDesc::Kind::Sphere:
        // A sphere cannot stretch, so the largest scale wins: radius 0.5 at scale (1, 2, 4)
        // becomes 2.
        ownShape =
            std::make_unique<btSphereShape>(std::max(std::abs(d.radius) * maxComponent(s), kMinDimension));
        break;
    case ShapeDesc::Kind::Capsule: {
        const int axis = std::clamp(d.direction, 0, 2);
        float across = 0;
        for (int i = 0; i < 3; ++i)
            if (i != axis) across = std::max(across, s[i]);
        const float r = std::max(std::abs(d.radius) * across, kMinDimension);
        // Bullet wants the length between the cap centres, while height includes the caps: height
        // 2 with radius 0.5 leaves 1. When the caps alone exceed the height, this stops at 0 and
        // the capsule becomes a sphere.
        const float cylinder = std::max(std::abs(d.height) * s[axis] - 2 * r, 0.0f);
        if (axis == 0)
            ownShape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        else if (axis == 1)
            ownShape = std::make_unique<btCapsuleShape>(r, cylinder);
        else
            ownShape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        break;
    }
    case ShapeDesc::Kind::Mesh: {
        // The same triangles as last time keep their mesh without even a look-up.
        if (!meshFresh)
            mesh = d.vertices && d.indices ? MeshShapeCache::get(*d.vertices, *d.indices) : nullptr;
        // Set even when the result is null, so a later rebuild does not look it up again.
        // shapeChanged() leaves this flag alone.
        meshFresh = true;
        if (!mesh) break;
        if (scale == glm::vec3(1.0f)) {
            shape = mesh->shape.get();
            break;
        }
        // A flattened object keeps a sliver of thickness, as the other volumes do.
        glm::vec3 k;
        for (int i = 0; i < 3; ++i)
            k[i] = std::copysign(std::max(s[i], kMinDimension), scale[i]);
        // The sign survives for mirrored meshes: scale (-2, 0, 1) becomes (-2, 0.0001, 1).
        ownShape = std::make_unique<btScaledBvhTriangleMeshShape>(mesh->shape.get(), toBt(k));
        break;
    }
    }
    if (ownShape) shape = ownShape.get();
    return shape != nullptr;
}

Collider::Collider() : impl_(std::make_unique<Impl>()) {
    impl_->owner.collider = this;
}

Collider::~Collider() = default;

void Collider::setIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (impl_->registered)
        if (auto* w = runningWorld()) w->colliderChanged(*this);
}

void Collider::setCenter(const glm::vec3& c) {
    center_ = c;
    shapeChanged();
}

void Collider::shapeChanged() {
    impl_->shapeDirty = true;
    if (impl_->registered)
        if (auto* w = runningWorld()) w->colliderChanged(*this);
}

// Bodies that are not registered are passed over and the climb goes on, so the result can be a
// body further up.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto* rb : t->gameObject().getComponents<Rigidbody>())
            if (rb->impl().registered) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    const glm::vec3 scale = t.lossyScale();
    const glm::vec3 s = glm::abs(scale);
    const glm::quat rot = t.rotation();
    const ShapeDesc d = shapeDesc();
    const glm::vec3 center = t.position() + rot * (center_ * scale);
    const glm::mat3 r = glm::mat3_cast(rot);
    const glm::mat3 absR(glm::abs(r[0]), glm::abs(r[1]), glm::abs(r[2]));
    switch (d.kind) {
    case ShapeDesc::Kind::Box:
        // The absolute rotation matrix gives the box around the turned box: size (2, 1, 1) turned
        // 45° about y is about 2.12 wide in x and z.
        return Bounds(center, absR * (glm::abs(d.size) * s));
    case ShapeDesc::Kind::Sphere:
        return Bounds(center, glm::vec3(2 * std::abs(d.radius) * maxComponent(s)));
    case ShapeDesc::Kind::Capsule: {
        const int axis = std::clamp(d.direction, 0, 2);
        float across = 0;
        for (int i = 0; i < 3; ++i)
            if (i != axis) across = std::max(across, s[i]);
        const float radius = std::abs(d.radius) * across;
        const float halfSegment = std::max(std::abs(d.height) * s[axis] * 0.5f - radius, 0.0f);
        // The box around both end spheres: an upright capsule of height 2 and radius 0.5 has a
        // half segment of 0.5, giving size (1, 2, 1).
        return Bounds(center, 2.0f * (glm::abs(r[axis]) * halfSegment + glm::vec3(radius)));
    }
    case ShapeDesc::Kind::Mesh: {
        if (!d.vertices || d.vertices->empty()) return Bounds(t.position(), glm::vec3(0));
        const glm::mat4 m = t.localToWorldMatrix();
        // Seeded with a real vertex so the object's origin is not drawn in. The centre is added
        // before the matrix, which scales and turns it along with the vertex. Every call visits
        // all vertices.
        Bounds b(glm::vec3(m * glm::vec4((*d.vertices)[0] + center_, 1)), glm::vec3(0));
        for (const glm::vec3& v : *d.vertices)
            b.encapsulate(glm::vec3(m * glm::vec4(v + center_, 1)));
        return b;
    }
    }
    return Bounds(center, glm::vec3(0));
}

void Collider::Awake() {
    PhysicsWorld::get();
}

void Collider::OnEnable() {
    PhysicsWorld::get().addCollider(*this);
}

void Collider::OnDisable() {
    if (auto* w = runningWorld()) w->removeCollider(*this);
}

void Collider::OnDestroy() {
    if (auto* w = runningWorld()) w->forgetCollider(*this);
}

} // namespace engine

using engine::Collider;
DT_REGISTER(Collider, engine::Behaviour) {
    c.property(
        "isTrigger", [](Collider& x) { return x.isTrigger(); },
        [](Collider& x, bool t) { x.setIsTrigger(t); });
    c.property(
        "center", [](Collider& x) { return x.center(); }, [](Collider& x, glm::vec3 v) { x.setCenter(v); });
    // Getter only, as are the two bounds properties: these values follow from the hierarchy and
    // the pose.
    c.property("attachedRigidbody",
               [](Collider& x) { return engine::Ref<engine::Rigidbody>(x.attachedRigidbody()); });
    c.property("boundsCenter", [](Collider& x) { return x.bounds().center; });
    c.property("boundsSize", [](Collider& x) { return x.bounds().size(); });
}
