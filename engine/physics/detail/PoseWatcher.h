#pragma once
// Tells the physics world which of its colliders and bodies may have moved, without looking at the rest:
// it listens to the transforms they sit on and to every ancestor of those, so a move anywhere above a
// collider is heard, and it is asked only about what sits below the transforms that changed.
#include "engine/core/Transform.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;

class PoseWatcher {
public:
    PoseWatcher();
    // Stops listening to every transform still watched.
    ~PoseWatcher();
    PoseWatcher(const PoseWatcher&) = delete;
    PoseWatcher& operator=(const PoseWatcher&) = delete;

    // Exactly one of `collider` and `body` is given; it sits on `t` and is reported whenever `t` or an
    // ancestor changes, until removed (with the same transform, wherever it has been moved to since).
    void add(Transform& t, Collider* collider, Rigidbody* body);
    void remove(Transform& t, Collider* collider, Rigidbody* body);

    // Appends what sits at or below the transforms that changed since the last call (an entry may come
    // more than once) and forgets those changes.
    void takeMoved(std::vector<Collider*>& colliders, std::vector<Rigidbody*>& bodies);
    // Appends the colliders at or below `t`.
    void collidersBelow(const Transform& t, std::vector<Collider*>& out) const;

private:
    struct Watch;
    Watch* watchOf(const Transform& t) const;
    Watch& watchFor(Transform& t);
    void addAlongChain(Transform* t, int n);
    void touched(Watch& w, Transform& t);
    static void below(const PoseWatcher& self, const Watch& w, std::vector<Collider*>& colliders,
                      std::vector<Rigidbody*>* bodies);

    std::unordered_map<const Transform*, std::unique_ptr<Watch>> watches_;
    std::vector<Watch*> touched_;
};

} // namespace engine
