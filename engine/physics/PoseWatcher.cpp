#include "engine/physics/detail/PoseWatcher.h"

#include <algorithm>

namespace engine {

// A transform with watched colliders or bodies at or below it.
struct PoseWatcher::Watch final : Transform::PoseListener {
    PoseWatcher* owner = nullptr;
    Transform* transform = nullptr;
    Transform* parent = nullptr;      // the parent whose chain `count` was added along
    int count = 0;                    // watched colliders and bodies at or below
    std::vector<Collider*> colliders; // the ones on this transform itself
    std::vector<Rigidbody*> bodies;
    bool listed = false; // in `touched_`
    void poseChanged(Transform& t) override { owner->touched(*this, t); }
};

PoseWatcher::PoseWatcher() = default;

PoseWatcher::~PoseWatcher() {
    for (auto& [t, w] : watches_)
        w->transform->setPoseListener(nullptr);
}

PoseWatcher::Watch* PoseWatcher::watchOf(const Transform& t) const {
    auto* w = dynamic_cast<Watch*>(t.poseListener());
    return w && w->owner == this ? w : nullptr;
}

PoseWatcher::Watch& PoseWatcher::watchFor(Transform& t) {
    if (Watch* w = watchOf(t)) return *w;
    auto w = std::make_unique<Watch>();
    w->owner = this;
    w->transform = &t;
    w->parent = t.parent();
    t.setPoseListener(w.get());
    return *watches_.emplace(&t, std::move(w)).first->second;
}

// Adds `n` (negative to take away) to the counts of `t` and its ancestors; a transform with nothing left
// below it is no longer listened to.
void PoseWatcher::addAlongChain(Transform* t, int n) {
    while (t) {
        Watch& w = watchFor(*t);
        Transform* up = w.parent;
        w.count += n;
        if (w.count <= 0) {
            t->setPoseListener(nullptr);
            if (w.listed) std::erase(touched_, &w);
            watches_.erase(t);
        }
        t = up;
    }
}

void PoseWatcher::add(Transform& t, Collider* collider, Rigidbody* body) {
    Watch& w = watchFor(t);
    if (collider) w.colliders.push_back(collider);
    if (body) w.bodies.push_back(body);
    addAlongChain(&t, 1);
}

void PoseWatcher::remove(Transform& t, Collider* collider, Rigidbody* body) {
    Watch* w = watchOf(t);
    if (!w) return;
    if (collider) std::erase(w->colliders, collider);
    if (body) std::erase(w->bodies, body);
    addAlongChain(&t, -1);
}

// Called by the transform on every change, so it stays cheap: the walk down waits for takeMoved.
void PoseWatcher::touched(Watch& w, Transform& t) {
    if (t.parent() != w.parent) {
        // Moved under another parent (the old one is still alive while the transform tells us): the
        // counts leave the old chain of ancestors for the new one.
        const int n = w.count;
        Transform* old = w.parent;
        w.parent = t.parent();
        addAlongChain(old, -n);
        addAlongChain(w.parent, n);
    }
    if (w.listed) return;
    w.listed = true;
    touched_.push_back(&w);
}

void PoseWatcher::below(const PoseWatcher& self, const Watch& w, std::vector<Collider*>& colliders,
                        std::vector<Rigidbody*>* bodies) {
    colliders.insert(colliders.end(), w.colliders.begin(), w.colliders.end());
    if (bodies) bodies->insert(bodies->end(), w.bodies.begin(), w.bodies.end());
    for (const Transform* child : w.transform->children())
        if (const Watch* c = self.watchOf(*child)) below(self, *c, colliders, bodies);
}

void PoseWatcher::takeMoved(std::vector<Collider*>& colliders, std::vector<Rigidbody*>& bodies) {
    for (Watch* w : touched_) {
        w->listed = false;
        below(*this, *w, colliders, &bodies);
    }
    touched_.clear();
}

void PoseWatcher::collidersBelow(const Transform& t, std::vector<Collider*>& out) const {
    if (const Watch* w = watchOf(t)) below(*this, *w, out, nullptr);
}

} // namespace engine
