#pragma once
// The Bullet side of joints. Physics sources only: nothing outside engine/physics sees it.
#include "engine/physics/Joint.h"

#include <btBulletDynamicsCommon.h>
#include <memory>

namespace engine {

struct Joint::Impl {
    std::unique_ptr<btTypedConstraint> constraint;
    bool registered = false;
    bool inWorld = false;
    bool dirty = false;      // in the world's list of joints to (re)build at the next sync
    int dirtySlot = -1;      // its place in that list
    bool configured = false; // the automatic connected frame has been taken
    // A connected body was named: without it (gone, disabled) the joint waits instead of holding on to
    // the world.
    bool wantsConnected = false;

    // Makes the constraint for the bodies as they are now; false when the joint cannot simulate yet.
    bool build(Joint& j);
    // Whether the joint's constraint refers to `b`'s Bullet body, or the joint names `b` as one of its two.
    bool uses(const Joint& j, const Rigidbody& b) const;
};

} // namespace engine
