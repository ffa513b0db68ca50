#pragma once
// The Bullet side of colliders and bodies. Physics sources only: nothing outside engine/physics sees it.
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/MeshShapeCache.h"

#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

// What a Bullet collision object stands for: a collider of its own, or a body's compound.
struct PhysicsOwner {
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;
};

struct Collider::Impl {
    PhysicsOwner owner;
    btCollisionShape* shape = nullptr; // scaled, centred on the collider's origin: `ownShape` or `mesh`'s
    std::unique_ptr<btCollisionShape> ownShape;
    std::shared_ptr<MeshShapeCache::Mesh> mesh; // a mesh collider's triangles, shared
    bool meshFresh = false;                     // `mesh` is of the triangles the collider has now
    glm::vec3 shapeScale{0.0f};
    glm::vec3 shapeCenter{0.0f}; // centre offset, scaled
    bool shapeDirty = true;
    // Its own object: a static collider, or a trigger riding on a body.
    std::unique_ptr<btCompoundShape> wrapper;
    std::unique_ptr<btCollisionObject> object;
    Rigidbody* body = nullptr; // resolved attachment while registered
    int childIndex = -1;       // place in the body's compound
    bool registered = false;
    // Listed for the next sync: `dirty` to be rebuilt (shape, trigger flag, attachment), `moved` to have
    // its pose brought over; each flag says the collider is in the world's list of that name.
    bool dirty = false;
    bool moved = false;
    // Places in the world's lists (all colliders; to rebuild; to move), so leaving any of them costs the
    // same however many colliders the world holds.
    int worldSlot = -1, dirtySlot = -1, movedSlot = -1;
    int pairCount = 0; // touching pairs it is in, so a collider in none is forgotten without a search
    glm::vec3 lastPos{0.0f};
    glm::quat lastRot{1, 0, 0, 0};
    glm::vec3 childPos{0.0f};
    glm::quat childRot{1, 0, 0, 0};
    // Transform stamps last looked at (0: never), so an unmoved collider costs no pose arithmetic.
    std::uint64_t poseStamp = 0, scaleStamp = 0, childStamp = 0;

    // Builds the shape for the current dimensions and scale; false when there is nothing to collide with.
    bool buildShape(const Collider& c, const glm::vec3& scale);
};

struct Rigidbody::Impl {
    PhysicsOwner owner;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder; // a body without colliders still falls
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider*> attached; // colliders resolved to this body
    std::vector<Collider*> children; // the solid ones, in compound order
    bool registered = false;
    bool inWorld = false;
    bool dirty = false; // as for colliders: in the world's list to rebuild
    bool moved = false; // in the world's list to bring the pose over
    int worldSlot = -1, dirtySlot = -1, movedSlot = -1;
    glm::vec3 lastPos{0.0f};
    glm::quat lastRot{1, 0, 0, 0};
    std::uint64_t poseStamp = 0;
    std::optional<glm::vec3> movePos;
    std::optional<glm::quat> moveRot;
    glm::vec3 stepVelocity{0.0f}; // velocity before the current step, for contact reports
};

inline btVector3 toBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat toGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform toBt(const glm::vec3& p, const glm::quat& r) {
    return btTransform(toBt(r), toBt(p));
}

} // namespace engine
