#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/detail/BulletState.h"
#include "engine/physics/detail/JointState.h"
#include "engine/physics/detail/PoseWatcher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <map>

namespace engine {

namespace {
// A pair starts touching at contact; Bullet then keeps its points until they drift a couple of
// centimetres apart, which keeps a resting body from entering again every step.
constexpr float kTouchDistance = 0.0f;
// Bullet's rays lose precision far out; nothing in a city lies farther than this.
constexpr float kMaxQueryDistance = 1.0e5f;
// Colliders added in one sync (and at least a quarter of all) beyond which the broadphase tree is rebuilt
// balanced.
constexpr std::size_t kRebalanceAfter = 64;

bool isDynamic(const Rigidbody* b) {
    return b && !b->isKinematic();
}

// Creation indices never repeat, so a pair key can outlive its colliders without ever matching a new one,
// and pairs come out in the same order on every run.
using PairKey = std::pair<std::uint64_t, std::uint64_t>;

struct PairState {
    Ref<Collider> first, second;
    bool trigger = false;
};
// How many ended pairs' nodes are kept for reuse; the list of them is reserved once at this size.
constexpr std::size_t kMaxSparePairs = 512;

// One contact point of a step, filed under its pair; `order` keeps the points of a pair in Bullet's order
// once the step's points are sorted by pair.
struct TouchPoint {
    PairKey key;
    std::uint32_t order = 0;
    Collider* first = nullptr;
    Collider* second = nullptr;
    ContactPoint contact; // seen from `first`
};

struct Event {
    enum class Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter } kind;
    Ref<Collider> first, second;
    // The contacts of a collision enter, as a range of the step's event contacts.
    std::uint32_t contactsBegin = 0, contactsCount = 0;
};

PairKey keyOf(const Collider& a, const Collider& b) {
    return std::minmax(a.creationIndex(), b.creationIndex());
}

const PhysicsOwner* ownerOf(const btCollisionObject* o) {
    return o ? static_cast<const PhysicsOwner*>(o->getUserPointer()) : nullptr;
}

// The collider a Bullet object (and, for a body's compound, the child index) stands for.
Collider* colliderAt(const PhysicsOwner& owner, int index) {
    if (owner.collider) return owner.collider;
    if (!owner.body) return nullptr;
    auto& children = owner.body->impl().children;
    if (index >= 0 && index < static_cast<int>(children.size()))
        return children[static_cast<std::size_t>(index)];
    return children.size() == 1 ? children[0] : nullptr;
}

// Calls `hook` on every enabled component of the collider's object and, when the collider rides on a
// body of another (parent) object, of that object too.
template <class Hook> void deliver(Collider& c, Hook hook) {
    GameObject* targets[2] = {&c.gameObject(), nullptr};
    if (Rigidbody* body = c.impl().body; body && &body->gameObject() != &c.gameObject())
        targets[1] = &body->gameObject();
    for (GameObject* go : targets) {
        if (!go || !go->isAlive()) continue;
        const std::size_t n = go->components().size();
        for (std::size_t i = 0; i < n && i < go->components().size(); ++i) {
            Component* comp = go->components()[i].get();
            if (comp->isAlive() && comp->isActiveAndEnabled()) hook(*comp);
        }
    }
}

} // namespace

struct PhysicsWorld::Impl {
    struct Filter final : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            return impl->objectsMayMeet(static_cast<const btCollisionObject*>(a->m_clientObject),
                                        static_cast<const btCollisionObject*>(b->m_clientObject));
        }
    };
    // Checked again before each narrow-phase test, so changes of layers or triggers apply at once.
    struct Dispatcher final : btCollisionDispatcher {
        Impl* impl = nullptr;
        using btCollisionDispatcher::btCollisionDispatcher;
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
            return btCollisionDispatcher::needsCollision(a, b) && impl->objectsMayMeet(a, b);
        }
    };

    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    // Bullet's world, stepped in as many equal pieces as a step asks for. (Bullet's own fixed substeps carry
    // the time left over from one call to the next, so a step would now and then get a piece more or less.)
    struct World final : btDiscreteDynamicsWorld {
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
        void stepInPieces(btScalar dt, int pieces) {
            if (pieces <= 1) {
                stepSimulation(dt, 0);
                return;
            }
            // A kinematic body's velocity is how far it was moved over the whole step.
            saveKinematicState(dt);
            applyGravity();
            const btScalar piece = dt / static_cast<btScalar>(pieces);
            for (int i = 0; i < pieces; ++i)
                internalSingleStepSimulation(piece);
            synchronizeMotionStates();
            clearForces();
        }
    };

    btSequentialImpulseConstraintSolver solver;
    Filter filter;
    World world{&dispatcher, &broadphase, &solver, &config};

    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    PoseWatcher poses;
    std::vector<Collider*> posedColliders; // reused by every sync, as told by `poses`
    std::vector<Rigidbody*> posedBodies;
    // What the next sync brings over: rebuilt (dirty) and moved colliders and bodies. One that leaves
    // before the sync leaves a null behind, so the others keep their order.
    std::vector<Collider*> dirtyColliders, movedColliders;
    std::vector<Rigidbody*> dirtyBodies, movedBodies;
    std::vector<Joint*> joints, dirtyJoints;
    std::map<PairKey, PairState> pairs;
    // The nodes of pairs that ended, kept for the next pairs that begin: traffic and crowds touch and
    // part all the time, and a new pair would otherwise allocate its map node.
    std::vector<std::map<PairKey, PairState>::node_type> sparePairs;
    // Reused by every step's report, so a steady step allocates nothing.
    std::vector<TouchPoint> touchPoints;
    std::vector<PairKey> touchingKeys;
    std::vector<Event> events;
    std::vector<ContactPoint> eventContacts;
    std::vector<RaycastHit> nearestHit; // reused by every raycast
    std::array<std::uint32_t, 32> layerMasks;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool hitTriggers = true;
    bool quiet = false; // the scene is going away: no exits are reported
    long steps = 0;
    int substeps = 1; // asked for the next step

    Impl() {
        sparePairs.reserve(kMaxSparePairs);
        filter.impl = this;
        dispatcher.impl = this;
        layerMasks.fill(~0u);
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(toBt(gravity));
        // Only what moves gets its box refreshed; static colliders moved by code are refreshed by sync.
        world.setForceUpdateAllAabbs(false);
    }

    bool layersCollide(int a, int b) const {
        if (a < 0 || a > 31 || b < 0 || b > 31) return true;
        return (layerMasks[static_cast<std::size_t>(a)] >> b) & 1u;
    }

    struct Side {
        int layer = 0;
        Rigidbody* body = nullptr;
        bool trigger = false;
    };

    static bool sideOf(const PhysicsOwner& o, Side& s) {
        if (o.collider) {
            s.layer = o.collider->gameObject().layer();
            s.body = o.collider->impl().body;
            s.trigger = o.collider->isTrigger();
            return true;
        }
        if (!o.body || o.body->impl().children.empty()) return false;
        s.layer = o.body->gameObject().layer();
        s.body = o.body;
        return true;
    }

    bool sidesMeet(const Side& a, const Side& b) const {
        if (!a.body && !b.body) return false; // static against static never reports
        if (a.body == b.body) return false;
        if (!layersCollide(a.layer, b.layer)) return false;
        // Solid pairs need something the solver can move; kinematic against kinematic passes through.
        if (!a.trigger && !b.trigger && !isDynamic(a.body) && !isDynamic(b.body)) return false;
        return true;
    }

    bool objectsMayMeet(const btCollisionObject* oa, const btCollisionObject* ob) const {
        const PhysicsOwner* pa = ownerOf(oa);
        const PhysicsOwner* pb = ownerOf(ob);
        if (!pa || !pb) return true;
        Side a, b;
        if (!sideOf(*pa, a) || !sideOf(*pb, b)) return false;
        return sidesMeet(a, b);
    }

    bool collidersMeet(const Collider& ca, const Collider& cb) const {
        Side a{ca.gameObject().layer(), ca.impl().body, ca.isTrigger()};
        Side b{cb.gameObject().layer(), cb.impl().body, cb.isTrigger()};
        return sidesMeet(a, b);
    }

    // ------------------------------------------------------------------------------------------------
    // Keeping Bullet in step with the scene.

    void markBody(Rigidbody& b) {
        auto& bi = b.impl();
        if (bi.dirty) return;
        bi.dirty = true;
        bi.dirtySlot = static_cast<int>(dirtyBodies.size());
        dirtyBodies.push_back(&b);
    }

    void markCollider(Collider& c) {
        auto& ci = c.impl();
        if (!ci.dirty) {
            ci.dirty = true;
            ci.dirtySlot = static_cast<int>(dirtyColliders.size());
            dirtyColliders.push_back(&c);
        }
        if (Rigidbody* b = ci.body) markBody(*b);
    }

    void markMoved(Rigidbody& b) {
        auto& bi = b.impl();
        if (bi.moved) return;
        bi.moved = true;
        bi.movedSlot = static_cast<int>(movedBodies.size());
        movedBodies.push_back(&b);
    }

    void markMoved(Collider& c) {
        auto& ci = c.impl();
        if (!ci.moved) {
            ci.moved = true;
            ci.movedSlot = static_cast<int>(movedColliders.size());
            movedColliders.push_back(&c);
        }
        // Its place in the body's compound may have changed.
        if (Rigidbody* b = ci.body) markMoved(*b);
    }

    // Takes a collider or body that is leaving out of the lists of the next sync.
    template <class T> static void unlist(std::vector<T*>& list, int slot, bool& flag) {
        if (flag) list[static_cast<std::size_t>(slot)] = nullptr;
        flag = false;
    }

    // Into and out of the list of all colliders or bodies, whose order nothing depends on: the last one
    // fills the leaver's place.
    template <class T> static void enlist(std::vector<T*>& list, T& x) {
        x.impl().worldSlot = static_cast<int>(list.size());
        list.push_back(&x);
    }
    template <class T> static void delist(std::vector<T*>& list, T& x) {
        const auto slot = static_cast<std::size_t>(x.impl().worldSlot);
        list[slot] = list.back();
        list[slot]->impl().worldSlot = static_cast<int>(slot);
        list.pop_back();
        x.impl().worldSlot = -1;
    }

    void addPair(const PairKey& key, Collider& first, Collider& second, bool trigger) {
        if (sparePairs.empty()) {
            pairs.emplace(key, PairState{first, second, trigger});
        } else {
            auto node = std::move(sparePairs.back());
            sparePairs.pop_back();
            node.key() = key;
            node.mapped() = PairState{first, second, trigger};
            pairs.insert(std::move(node));
        }
        ++first.impl().pairCount;
        ++second.impl().pairCount;
    }
    std::map<PairKey, PairState>::iterator erasePair(std::map<PairKey, PairState>::iterator it) {
        for (Collider* c : {it->second.first.get(), it->second.second.get()})
            if (c) --c->impl().pairCount;
        auto next = std::next(it);
        auto node = pairs.extract(it);
        node.mapped() = PairState{};
        if (sparePairs.size() < kMaxSparePairs) sparePairs.push_back(std::move(node));
        return next;
    }

    static Rigidbody* resolveBody(const Collider& c) { return c.attachedRigidbody(); }

    void removeOwnObject(Collider& c) {
        auto& ci = c.impl();
        if (!ci.object) return;
        world.removeCollisionObject(ci.object.get());
        ci.object.reset();
        ci.wrapper.reset();
    }

    // Takes the body out of the world and lets go of its compound; sync puts it back.
    void takeOut(Rigidbody& b) {
        detachJointsOf(b);
        auto& bi = b.impl();
        if (bi.inWorld) {
            world.removeRigidBody(bi.body.get());
            bi.inWorld = false;
        }
        bi.body->setCollisionShape(bi.placeholder.get());
        bi.compound.reset();
        for (Collider* c : bi.children)
            c->impl().childIndex = -1;
        bi.children.clear();
        markBody(b);
    }

    void createOwnObject(Collider& c) {
        auto& ci = c.impl();
        const Transform& t = c.transform();
        ci.object = std::make_unique<btCollisionObject>();
        btCollisionShape* shape = ci.shape;
        if (ci.shapeCenter != glm::vec3(0.0f)) {
            ci.wrapper = std::make_unique<btCompoundShape>(false, 1);
            ci.wrapper->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(ci.shapeCenter)), shape);
            shape = ci.wrapper.get();
        }
        ci.object->setCollisionShape(shape);
        ci.object->setUserPointer(&ci.owner);
        int flags = 0;
        if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (ci.body) {
            // A trigger riding on a body: moved along with it, never by the solver.
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            ci.object->setActivationState(DISABLE_DEACTIVATION);
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
        }
        ci.object->setCollisionFlags(flags);
        ci.poseStamp = t.worldStamp();
        ci.lastPos = t.position();
        ci.lastRot = t.rotation();
        ci.object->setWorldTransform(toBt(ci.lastPos, ci.lastRot));
        ci.object->setInterpolationWorldTransform(ci.object->getWorldTransform());
        world.addCollisionObject(ci.object.get(), -1, -1);
        // Bullet counts a fresh object as awake, and refreshes the box of every awake object every step:
        // the city's four thousand static colliders cost more than all the traffic's bodies. Asleep, a
        // static collider is skipped there and still meets everything awake; moved by code, sync
        // refreshes its box itself.
        if (!ci.body) ci.object->setActivationState(ISLAND_SLEEPING);
    }

    void relativePose(const Collider& c, const Rigidbody& b, glm::vec3& pos, glm::quat& rot) const {
        if (&c.gameObject() == &b.gameObject()) {
            pos = glm::vec3(0.0f);
            rot = glm::quat(1, 0, 0, 0);
            return;
        }
        const glm::quat inv = glm::inverse(b.transform().rotation());
        pos = inv * (c.transform().position() - b.transform().position());
        rot = glm::normalize(inv * c.transform().rotation());
    }

    btTransform childTransform(const Collider& c) const {
        const auto& ci = c.impl();
        return btTransform(toBt(ci.childRot), toBt(ci.childPos + ci.childRot * ci.shapeCenter));
    }

    void rebuildBody(Rigidbody& b) {
        auto& bi = b.impl();
        if (bi.inWorld) {
            world.removeRigidBody(bi.body.get());
            bi.inWorld = false;
        }
        for (Collider* c : bi.children)
            c->impl().childIndex = -1;
        bi.children.clear();
        auto compound = std::make_unique<btCompoundShape>(bi.attached.size() > 8);
        for (Collider* c : bi.attached) {
            auto& ci = c->impl();
            if (c->isTrigger() || !ci.shape) continue;
            relativePose(*c, b, ci.childPos, ci.childRot);
            ci.childIndex = static_cast<int>(bi.children.size());
            compound->addChildShape(childTransform(*c), ci.shape);
            bi.children.push_back(c);
        }
        btRigidBody& body = *bi.body;
        body.setCollisionShape(bi.children.empty() ? static_cast<btCollisionShape*>(bi.placeholder.get())
                                                   : compound.get());
        bi.compound = std::move(compound);

        const bool kinematic = b.isKinematic();
        if (kinematic) {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            const bool wasKinematic = body.getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT;
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia(1, 1, 1);
            if (!bi.children.empty())
                bi.compound->calculateLocalInertia(b.mass(), inertia);
            else
                inertia *= b.mass() * 0.1f;
            body.setMassProps(b.mass(), inertia);
            if (wasKinematic) {
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
            }
            body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        body.updateInertiaTensor();
        const auto c = b.constraints();
        using RC = RigidbodyConstraints;
        body.setLinearFactor(btVector3(hasFlag(c, RC::FreezePositionX) ? 0 : 1,
                                       hasFlag(c, RC::FreezePositionY) ? 0 : 1,
                                       hasFlag(c, RC::FreezePositionZ) ? 0 : 1));
        body.setAngularFactor(btVector3(hasFlag(c, RC::FreezeRotationX) ? 0 : 1,
                                        hasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                                        hasFlag(c, RC::FreezeRotationZ) ? 0 : 1));
        body.setFlags(b.useGravity() ? 0 : BT_DISABLE_WORLD_GRAVITY);
        body.setDamping(0, 0);
        world.addRigidBody(&body, -1, -1);
        body.setGravity(b.useGravity() ? toBt(gravity) : btVector3(0, 0, 0));
        bi.inWorld = true;
        bi.dirty = false;
    }

    // ------------------------------------------------------------------------------------------------
    // Joints. A constraint lives only while both its bodies are in the world: a body leaving takes its
    // joints out with it, and the next sync builds them again.

    void markJoint(Joint& j) {
        auto& ji = j.impl();
        if (ji.dirty) return;
        ji.dirty = true;
        ji.dirtySlot = static_cast<int>(dirtyJoints.size());
        dirtyJoints.push_back(&j);
    }

    void detachJoint(Joint& j) {
        auto& ji = j.impl();
        if (ji.inWorld) world.removeConstraint(ji.constraint.get());
        ji.inWorld = false;
        ji.constraint.reset();
    }

    void detachJointsOf(const Rigidbody& b) {
        for (Joint* j : joints)
            if (j->impl().uses(*j, b)) {
                detachJoint(*j);
                markJoint(*j);
            }
    }

    void attachJoints() {
        for (Joint* j : dirtyJoints) {
            if (!j) continue; // removed since it was marked
            auto& ji = j->impl();
            ji.dirty = false;
            detachJoint(*j);
            if (!ji.build(*j)) continue;
            world.addConstraint(ji.constraint.get(), !j->enableCollision());
            ji.inWorld = true;
        }
        dirtyJoints.clear();
    }

    void rebuild() {
        if (dirtyColliders.empty() && dirtyBodies.empty()) return;
        // Attachments first: a collider may have moved between bodies or lost its body.
        for (Collider* c : dirtyColliders) {
            if (!c) continue;
            auto& ci = c->impl();
            Rigidbody* nb = resolveBody(*c);
            if (nb != ci.body) {
                if (ci.body) {
                    std::erase(ci.body->impl().attached, c);
                    markBody(*ci.body);
                }
                ci.body = nb;
                if (nb) nb->impl().attached.push_back(c);
            }
            if (ci.body) markBody(*ci.body);
        }
        // Out of the world before any shape they use is replaced.
        for (Rigidbody* b : dirtyBodies)
            if (b) takeOut(*b);
        std::size_t rebuilt = 0;
        for (Collider* c : dirtyColliders) {
            if (!c) continue;
            ++rebuilt;
            auto& ci = c->impl();
            removeOwnObject(*c);
            const glm::vec3 scale = c->transform().lossyScale();
            if (ci.shapeDirty || !ci.shape || scale != ci.shapeScale) ci.buildShape(*c, scale);
            if (ci.shape && (!ci.body || c->isTrigger())) createOwnObject(*c);
            ci.dirty = false;
        }
        // Bullet's tree grows one leaf at a time and rebalances a little each step; a street's worth of
        // colliders added at once would leave it lopsided (and every ray slower) for a long while. A few
        // added to a big world are not worth rebuilding the whole tree for.
        if (rebuilt >= kRebalanceAfter && 4 * rebuilt >= colliders.size()) broadphase.optimize();
        dirtyColliders.clear();
        for (Rigidbody* b : dirtyBodies) {
            if (!b) continue;
            rebuildBody(*b);
            // Bullet boxed it as it came back; its pose may have changed while it was out.
            markMoved(*b);
        }
        dirtyBodies.clear();
    }

    void syncBody(Rigidbody& b) {
        auto& bi = b.impl();
        if (!bi.inWorld) return;
        btRigidBody& body = *bi.body;
        Transform& t = b.transform();
        const bool kinematic = b.isKinematic();
        bool moved = false;
        if (bi.movePos || bi.moveRot) {
            moved = true;
            const glm::vec3 p = bi.movePos.value_or(toGlm(body.getWorldTransform().getOrigin()));
            const glm::quat r = bi.moveRot.value_or(toGlm(body.getWorldTransform().getRotation()));
            body.setWorldTransform(toBt(p, r));
            if (!kinematic) {
                // A dynamic body is placed at once; a kinematic one travels there in the step.
                body.setInterpolationWorldTransform(body.getWorldTransform());
                body.activate(true);
                t.setPosition(p);
                t.setRotation(r);
                bi.lastPos = t.position();
                bi.lastRot = t.rotation();
                bi.movePos.reset();
                bi.moveRot.reset();
            }
        } else if (const std::uint64_t stamp = t.worldStamp(); stamp != bi.poseStamp) {
            bi.poseStamp = stamp;
            const glm::vec3 p = t.position();
            const glm::quat r = t.rotation();
            if (p != bi.lastPos || r != bi.lastRot) {
                moved = true;
                body.setWorldTransform(toBt(p, r));
                // Kinematic bodies keep the old pose as the step's start, so Bullet gives them the velocity
                // that pushes what they move into.
                if (!kinematic) {
                    body.setInterpolationWorldTransform(body.getWorldTransform());
                    body.activate(true);
                }
                bi.lastPos = p;
                bi.lastRot = r;
            }
        }
        bool childMoved = false;
        for (std::size_t i = 0; i < bi.children.size(); ++i) {
            Collider& c = *bi.children[i];
            if (&c.gameObject() == &b.gameObject()) continue;
            auto& ci = c.impl();
            if (const std::uint64_t stamp = c.transform().worldStamp(); stamp == ci.childStamp)
                continue;
            else
                ci.childStamp = stamp;
            glm::vec3 pos;
            glm::quat rot;
            relativePose(c, b, pos, rot);
            if (pos == ci.childPos && rot == ci.childRot) continue;
            ci.childPos = pos;
            ci.childRot = rot;
            bi.compound->updateChildTransform(static_cast<int>(i), childTransform(c), false);
            childMoved = true;
        }
        if (childMoved) bi.compound->recalculateLocalAabb();
        if (moved || childMoved) world.updateSingleAabb(&body);
    }

    void syncOwnObject(Collider& c) {
        auto& ci = c.impl();
        if (!ci.object) return;
        const Transform& t = c.transform();
        const std::uint64_t stamp = t.worldStamp();
        if (stamp == ci.poseStamp) return;
        ci.poseStamp = stamp;
        const glm::vec3 p = t.position();
        const glm::quat r = t.rotation();
        if (p == ci.lastPos && r == ci.lastRot) return;
        ci.object->setWorldTransform(toBt(p, r));
        ci.object->setInterpolationWorldTransform(ci.object->getWorldTransform());
        ci.lastPos = p;
        ci.lastRot = r;
        world.updateSingleAabb(ci.object.get());
    }

    void takeTouched() {
        posedColliders.clear();
        posedBodies.clear();
        poses.takeMoved(posedColliders, posedBodies);
        for (Collider* c : posedColliders)
            markMoved(*c);
        for (Rigidbody* b : posedBodies)
            markMoved(*b);
    }

    // Brings over only what changed since the last sync: with nothing moved or changed it costs nothing,
    // however many colliders the world holds.
    void sync() {
        takeTouched();
        for (Collider* c : movedColliders) {
            if (!c) continue;
            auto& ci = c->impl();
            const std::uint64_t stamp = c->transform().worldStamp();
            const bool rescaled = stamp != ci.scaleStamp && c->transform().lossyScale() != ci.shapeScale;
            ci.scaleStamp = stamp;
            if (ci.shapeDirty || rescaled) {
                ci.shapeDirty = true;
                markCollider(*c);
            }
        }
        rebuild();
        if (!dirtyJoints.empty()) attachJoints();
        for (Rigidbody* b : movedBodies) {
            if (!b) continue;
            b->impl().moved = false;
            syncBody(*b);
        }
        movedBodies.clear();
        // A dynamic body sent elsewhere by movePosition has just written its transform; the triggers riding
        // on it follow now, not a sync later.
        takeTouched();
        for (Collider* c : movedColliders) {
            if (!c) continue;
            c->impl().moved = false;
            syncOwnObject(*c);
        }
        movedColliders.clear();
    }

    // ------------------------------------------------------------------------------------------------
    // The step and its reports.

    void step(float dt) {
        sync();
        for (Rigidbody* b : bodies) {
            auto& bi = b->impl();
            if (!bi.inWorld || b->isKinematic()) continue;
            btRigidBody& body = *bi.body;
            if (body.isActive()) {
                // Drag slows a body by 1 / (1 + dt * drag) a step, so large values still settle smoothly.
                if (b->drag() > 0) body.setLinearVelocity(body.getLinearVelocity() / (1.0f + dt * b->drag()));
                if (b->angularDrag() > 0)
                    body.setAngularVelocity(body.getAngularVelocity() / (1.0f + dt * b->angularDrag()));
            }
            bi.stepVelocity = toGlm(body.getLinearVelocity());
        }
        world.stepInPieces(dt, substeps);
        substeps = 1;
        ++steps;
        for (Rigidbody* b : bodies) {
            auto& bi = b->impl();
            if (!bi.inWorld) continue;
            Transform& t = b->transform();
            if (b->isKinematic()) {
                bi.stepVelocity = toGlm(bi.body->getLinearVelocity());
                if (bi.movePos) t.setPosition(*bi.movePos);
                if (bi.moveRot) t.setRotation(*bi.moveRot);
                bi.movePos.reset();
                bi.moveRot.reset();
            } else if (bi.body->isActive()) {
                const btTransform& w = bi.body->getWorldTransform();
                t.setPosition(toGlm(w.getOrigin()));
                t.setRotation(glm::normalize(toGlm(w.getRotation())));
                // Bullet boxed the body before moving it; queries until the next step need the new box.
                world.updateSingleAabb(bi.body.get());
            } else {
                continue;
            }
            // The pose just written is the simulation's own: nothing to bring back at the next sync.
            bi.poseStamp = t.worldStamp();
            bi.lastPos = t.position();
            bi.lastRot = t.rotation();
        }
        report();
    }

    void report() {
        touchPoints.clear();
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int n = m->getNumContacts();
            if (n == 0) continue;
            const PhysicsOwner* pa = ownerOf(m->getBody0());
            const PhysicsOwner* pb = ownerOf(m->getBody1());
            if (!pa || !pb) continue;
            for (int j = 0; j < n; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                Collider* ca = colliderAt(*pa, pt.m_index0);
                Collider* cb = colliderAt(*pb, pt.m_index1);
                if (!ca || !cb || ca == cb || !collidersMeet(*ca, *cb)) continue;
                TouchPoint& tp = touchPoints.emplace_back();
                tp.key = keyOf(*ca, *cb);
                tp.order = static_cast<std::uint32_t>(touchPoints.size());
                const bool flip = ca->creationIndex() != tp.key.first;
                tp.first = flip ? cb : ca;
                tp.second = flip ? ca : cb;
                ContactPoint& cp = tp.contact;
                cp.point = (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB())) * 0.5f;
                // Bullet's normal points from B to A: out of the other collider, seen from A.
                cp.normal = toGlm(pt.m_normalWorldOnB) * (flip ? -1.0f : 1.0f);
                cp.separation = pt.getDistance();
                cp.impulse = pt.getAppliedImpulse();
                cp.thisCollider = tp.first;
                cp.otherCollider = tp.second;
            }
        }
        // Pairs in key order, each pair's points in Bullet's order: the order reports have always come in.
        std::sort(touchPoints.begin(), touchPoints.end(), [](const TouchPoint& a, const TouchPoint& b) {
            return a.key != b.key ? a.key < b.key : a.order < b.order;
        });

        events.clear();
        eventContacts.clear();
        touchingKeys.clear();
        for (std::size_t begin = 0, end = 0; begin < touchPoints.size(); begin = end) {
            const TouchPoint& touch = touchPoints[begin];
            float minDistance = touch.contact.separation;
            for (end = begin + 1; end < touchPoints.size() && touchPoints[end].key == touch.key; ++end)
                minDistance = std::min(minDistance, touchPoints[end].contact.separation);
            touchingKeys.push_back(touch.key);
            const bool trigger = touch.first->isTrigger() || touch.second->isTrigger();
            // The contacts travel with an enter, and only then.
            auto enter = [&] {
                Event& e = events.emplace_back();
                e.kind = trigger ? Event::Kind::TriggerEnter : Event::Kind::CollisionEnter;
                e.first = touch.first;
                e.second = touch.second;
                e.contactsBegin = static_cast<std::uint32_t>(eventContacts.size());
                e.contactsCount = static_cast<std::uint32_t>(end - begin);
                for (std::size_t i = begin; i < end; ++i)
                    eventContacts.push_back(touchPoints[i].contact);
            };
            auto it = pairs.find(touch.key);
            if (it == pairs.end()) {
                if (minDistance > kTouchDistance) continue;
                addPair(touch.key, *touch.first, *touch.second, trigger);
                enter();
            } else if (it->second.trigger != trigger) {
                // Switched between trigger and solid while touching: a fresh start of the other kind.
                if (it->second.trigger)
                    events.push_back({Event::Kind::TriggerExit, touch.first, touch.second, 0, 0});
                it->second.trigger = trigger;
                enter();
            } else if (trigger) {
                events.push_back({Event::Kind::TriggerStay, touch.first, touch.second, 0, 0});
            }
        }
        // Both in key order, so finding the pairs that no longer touch is a single walk.
        auto touching = touchingKeys.begin();
        for (auto it = pairs.begin(); it != pairs.end();) {
            while (touching != touchingKeys.end() && *touching < it->first)
                ++touching;
            if (touching != touchingKeys.end() && *touching == it->first) {
                ++it;
                continue;
            }
            if (it->second.trigger)
                events.push_back({Event::Kind::TriggerExit, it->second.first, it->second.second, 0, 0});
            it = erasePair(it);
        }
        // By index: a callback may query the world, but nothing it does reaches these lists.
        for (std::size_t i = 0; i < events.size(); ++i)
            dispatch(events[i]);
    }

    Collision collisionFor(Collider& self, Collider& other, const Event& e, bool flip) const {
        Collision c;
        c.collider = &other;
        c.rigidbody = other.impl().body;
        c.gameObject = c.rigidbody ? &c.rigidbody->gameObject() : &other.gameObject();
        c.transform = &c.gameObject->transform();
        const glm::vec3 selfV = self.impl().body ? self.impl().body->impl().stepVelocity : glm::vec3(0.0f);
        c.otherVelocity = c.rigidbody ? c.rigidbody->impl().stepVelocity : glm::vec3(0.0f);
        c.relativeVelocity = c.otherVelocity - selfV;
        const ContactPoint* contacts = eventContacts.data() + e.contactsBegin;
        c.contacts.assign(contacts, contacts + e.contactsCount);
        if (flip)
            for (auto& p : c.contacts) {
                p.normal = -p.normal;
                std::swap(p.thisCollider, p.otherCollider);
            }
        for (const auto& p : c.contacts)
            c.impulse += p.normal * p.impulse;
        return c;
    }

    void dispatch(const Event& e) {
        Collider* a = e.first.get();
        Collider* b = e.second.get();
        if (!a || !b) return;
        switch (e.kind) {
        case Event::Kind::TriggerEnter:
            deliver(*a, [&](Component& c) { c.OnTriggerEnter(*b); });
            deliver(*b, [&](Component& c) { c.OnTriggerEnter(*a); });
            break;
        case Event::Kind::TriggerStay:
            deliver(*a, [&](Component& c) { c.OnTriggerStay(*b); });
            deliver(*b, [&](Component& c) { c.OnTriggerStay(*a); });
            break;
        case Event::Kind::TriggerExit:
            deliver(*a, [&](Component& c) { c.OnTriggerExit(*b); });
            deliver(*b, [&](Component& c) { c.OnTriggerExit(*a); });
            break;
        case Event::Kind::CollisionEnter: {
            const Collision forA = collisionFor(*a, *b, e, false);
            const Collision forB = collisionFor(*b, *a, e, true);
            deliver(*a, [&](Component& c) { c.OnCollisionEnter(forA); });
            deliver(*b, [&](Component& c) { c.OnCollisionEnter(forB); });
            break;
        }
        }
    }

    // ------------------------------------------------------------------------------------------------
    // Queries.

    void prepareQuery() { sync(); }

    bool accepts(const Collider& c, int mask, bool triggers) const {
        if (c.isTrigger() && !triggers) return false;
        const int layer = c.gameObject().layer();
        return layer < 0 || layer > 31 || ((static_cast<unsigned>(mask) >> layer) & 1u);
    }

    bool proxyMayHit(const btBroadphaseProxy* proxy, int mask, bool triggers) const {
        const PhysicsOwner* o = ownerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!o) return false;
        if (o->collider) return accepts(*o->collider, mask, triggers);
        return o->body && !o->body->impl().children.empty();
    }

    RaycastHit makeHit(Collider& c, const glm::vec3& point, const glm::vec3& normal, float distance) const {
        RaycastHit h;
        h.point = point;
        h.normal = glm::length(normal) > 0 ? glm::normalize(normal) : normal;
        h.distance = distance;
        h.collider = &c;
        h.transform = &c.transform();
        h.rigidbody = c.impl().body;
        return h;
    }

    // Fills `hits` (emptied first) with the nearest hit, or with every hit nearest first.
    void rayHits(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int mask,
                 bool triggers, bool all, std::vector<RaycastHit>& hits) {
        hits.clear();
        const float dirLength = glm::length(direction);
        if (!(dirLength > 0) || !(maxDistance > 0)) return;
        prepareQuery();
        const glm::vec3 dir = direction / dirLength;
        const float length = std::min(maxDistance, kMaxQueryDistance);
        const glm::vec3 to = origin + dir * length;

        struct Callback final : btCollisionWorld::RayResultCallback {
            const Impl* impl;
            int mask;
            bool triggers, all;
            float length;
            glm::vec3 from, to;
            std::vector<RaycastHit>* hits;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return impl->proxyMayHit(proxy, mask, triggers);
            }
            btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
                const PhysicsOwner* o = ownerOf(r.m_collisionObject);
                const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                Collider* c = o ? colliderAt(*o, index) : nullptr;
                // A ray that starts inside a volume does not hit it.
                if (!c || !impl->accepts(*c, mask, triggers) || r.m_hitFraction <= 0)
                    return m_closestHitFraction;
                const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                                       : r.m_collisionObject->getWorldTransform().getBasis() *
                                                             r.m_hitNormalLocal;
                const float f = r.m_hitFraction;
                RaycastHit h = impl->makeHit(*c, from + (to - from) * f, toGlm(n), f * length);
                if (all) {
                    hits->push_back(h);
                    return m_closestHitFraction;
                }
                m_closestHitFraction = f;
                m_collisionObject = r.m_collisionObject;
                if (hits->empty())
                    hits->push_back(h);
                else
                    (*hits)[0] = h;
                return f;
            }
        } cb;
        cb.impl = this;
        cb.mask = mask;
        cb.triggers = triggers;
        cb.all = all;
        cb.length = length;
        cb.from = origin;
        cb.to = to;
        cb.hits = &hits;
        world.rayTest(toBt(origin), toBt(to), cb);
        if (all)
            std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
                return a.distance < b.distance;
            });
    }

    std::optional<RaycastHit> sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                         float maxDistance, int mask, bool triggers) {
        const float dirLength = glm::length(direction);
        if (!(dirLength > 0) || !(maxDistance > 0) || !(radius > 0)) return std::nullopt;
        prepareQuery();
        const glm::vec3 dir = direction / dirLength;
        const float length = std::min(maxDistance, kMaxQueryDistance);
        const glm::vec3 to = origin + dir * length;

        struct Callback final : btCollisionWorld::ConvexResultCallback {
            const Impl* impl;
            int mask;
            bool triggers;
            float length;
            std::optional<RaycastHit> best;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return impl->proxyMayHit(proxy, mask, triggers);
            }
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                                     bool normalInWorldSpace) override {
                const PhysicsOwner* o = ownerOf(r.m_hitCollisionObject);
                const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                Collider* c = o ? colliderAt(*o, index) : nullptr;
                // Volumes the sphere starts in are not hits, as with rays.
                if (!c || !impl->accepts(*c, mask, triggers) || r.m_hitFraction <= 0)
                    return m_closestHitFraction;
                if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
                const btVector3 n =
                    normalInWorldSpace
                        ? r.m_hitNormalLocal
                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                m_closestHitFraction = r.m_hitFraction;
                best = impl->makeHit(*c, toGlm(r.m_hitPointLocal), toGlm(n), r.m_hitFraction * length);
                return r.m_hitFraction;
            }
        } cb;
        cb.impl = this;
        cb.mask = mask;
        cb.triggers = triggers;
        cb.length = length;
        btSphereShape sphere(radius);
        const btTransform from(btQuaternion::getIdentity(), toBt(origin));
        const btTransform end(btQuaternion::getIdentity(), toBt(to));
        world.convexSweepTest(&sphere, from, end, cb, 0);
        return cb.best;
    }

    std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius, int mask, bool triggers) {
        std::vector<Collider*> out;
        if (!(radius >= 0)) return out;
        prepareQuery();
        btSphereShape sphere(std::max(radius, 1e-4f));
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));

        struct Callback final : btCollisionWorld::ContactResultCallback {
            const Impl* impl;
            const btCollisionObject* probe;
            int mask;
            bool triggers;
            std::vector<Collider*>* out;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return impl->proxyMayHit(proxy, mask, triggers);
            }
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                     const btCollisionObjectWrapper* w1, int, int index1) override {
                if (cp.getDistance() > 0) return 0;
                const bool probeFirst = w0->getCollisionObject() == probe;
                const btCollisionObject* other =
                    probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
                const PhysicsOwner* o = ownerOf(other);
                Collider* c = o ? colliderAt(*o, probeFirst ? index1 : index0) : nullptr;
                if (c && impl->accepts(*c, mask, triggers) &&
                    std::find(out->begin(), out->end(), c) == out->end())
                    out->push_back(c);
                return 0;
            }
        } cb;
        cb.impl = this;
        cb.probe = &probe;
        cb.mask = mask;
        cb.triggers = triggers;
        cb.out = &out;
        world.contactTest(&probe, cb);
        return out;
    }
};

// ---------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    for (Joint* j : impl_->joints) {
        impl_->detachJoint(*j);
        j->impl().registered = false;
        j->impl().dirty = false;
    }
    for (Collider* c : impl_->colliders) {
        impl_->removeOwnObject(*c);
        c->impl().registered = false;
        c->impl().body = nullptr;
    }
    for (Rigidbody* b : impl_->bodies) {
        if (b->impl().inWorld) impl_->world.removeRigidBody(b->impl().body.get());
        b->impl().inWorld = false;
        b->impl().registered = false;
    }
}

PhysicsWorld& PhysicsWorld::get() {
    return Engine::current().ensureService<PhysicsWorld>();
}

void PhysicsWorld::onFixedStep(float dt) {
    impl_->step(dt);
}

void PhysicsWorld::onSceneUnloading() {
    impl_->quiet = true;
}

void PhysicsWorld::onSceneLoaded(const std::string&) {
    impl_->quiet = false;
}

void PhysicsWorld::onQuit() {
    impl_->quiet = true;
}

glm::vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setGravity(const glm::vec3& g) {
    impl_->gravity = g;
    impl_->world.setGravity(toBt(g));
    for (Rigidbody* b : impl_->bodies)
        if (b->impl().inWorld && b->useGravity() && !b->isKinematic()) b->impl().body->activate(true);
}

bool PhysicsWorld::queriesHitTriggers() const {
    return impl_->hitTriggers;
}

void PhysicsWorld::setQueriesHitTriggers(bool hit) {
    impl_->hitTriggers = hit;
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto set = [&](int x, int y) {
        auto& m = impl_->layerMasks[static_cast<std::size_t>(x)];
        if (ignore)
            m &= ~(1u << y);
        else
            m |= 1u << y;
    };
    set(a, b);
    set(b, a);
    // Pairs already in the cache were admitted under the old rule; let the broadphase ask again.
    for (Rigidbody* body : impl_->bodies)
        if (body->impl().inWorld)
            impl_->world.getPairCache()->cleanProxyFromPairs(body->impl().body->getBroadphaseHandle(),
                                                             &impl_->dispatcher);
    for (Collider* c : impl_->colliders)
        if (c->impl().object)
            impl_->world.getPairCache()->cleanProxyFromPairs(c->impl().object->getBroadphaseHandle(),
                                                             &impl_->dispatcher);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    return impl_->layersCollide(a, b);
}

void PhysicsWorld::requestSubsteps(int count) {
    impl_->substeps = std::clamp(std::max(count, impl_->substeps), 1, kMaxSubsteps);
}

int PhysicsWorld::requestedSubsteps() const {
    return impl_->substeps;
}

long PhysicsWorld::stepCount() const {
    return impl_->steps;
}

namespace {
bool resolveTriggers(QueryTriggers t, bool global) {
    return t == QueryTriggers::UseGlobal ? global : t == QueryTriggers::Collide;
}
} // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, int layerMask, QueryTriggers triggers) {
    // The nearest hit needs no list of its own: one kept for it saves an allocation per ray.
    auto& hits = impl_->nearestHit;
    impl_->rayHits(origin, direction, maxDistance, layerMask, resolveTriggers(triggers, impl_->hitTriggers),
                   false, hits);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, int layerMask, QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    impl_->rayHits(origin, direction, maxDistance, layerMask, resolveTriggers(triggers, impl_->hitTriggers),
                   true, hits);
    return hits;
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(const glm::vec3& origin, float radius,
                                                   const glm::vec3& direction, float maxDistance,
                                                   int layerMask, QueryTriggers triggers) {
    return impl_->sphereCast(origin, radius, direction, maxDistance, layerMask,
                             resolveTriggers(triggers, impl_->hitTriggers));
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, int layerMask,
                                                   QueryTriggers triggers) {
    return impl_->overlapSphere(center, radius, layerMask, resolveTriggers(triggers, impl_->hitTriggers));
}

void PhysicsWorld::sync() {
    impl_->sync();
}

void PhysicsWorld::addCollider(Collider& c) {
    auto& ci = c.impl();
    if (ci.registered) return;
    ci.registered = true;
    ci.body = nullptr;
    Impl::enlist(impl_->colliders, c);
    impl_->poses.add(c.transform(), &c, nullptr);
    impl_->markCollider(c);
}

void PhysicsWorld::removeCollider(Collider& c) {
    auto& ci = c.impl();
    if (!ci.registered) return;
    impl_->removeOwnObject(c);
    if (Rigidbody* b = ci.body) {
        std::erase(b->impl().attached, &c);
        // Its shape may sit in the body's compound: the body leaves the world until the next sync.
        if (ci.childIndex >= 0) impl_->takeOut(*b);
        impl_->markBody(*b);
    }
    ci.body = nullptr;
    ci.childIndex = -1;
    ci.registered = false;
    Impl::unlist(impl_->dirtyColliders, ci.dirtySlot, ci.dirty);
    Impl::unlist(impl_->movedColliders, ci.movedSlot, ci.moved);
    impl_->poses.remove(c.transform(), &c, nullptr);
    Impl::delist(impl_->colliders, c);
}

void PhysicsWorld::forgetCollider(Collider& c) {
    removeCollider(c);
    // Most colliders touch nothing when they go: the whole city, when its scene is unloaded.
    if (c.impl().pairCount == 0) return;
    const std::uint64_t id = c.creationIndex();
    std::vector<std::pair<Ref<Collider>, bool>> partners;
    for (auto it = impl_->pairs.begin(); it != impl_->pairs.end();) {
        if (it->first.first != id && it->first.second != id) {
            ++it;
            continue;
        }
        Ref<Collider> other = it->first.first == id ? it->second.second : it->second.first;
        partners.emplace_back(other, it->second.trigger);
        it = impl_->erasePair(it);
    }
    if (impl_->quiet) return;
    // The collider is freed at the end of this frame, before the next step could report the exit.
    for (auto& [other, trigger] : partners)
        if (Collider* o = other.get(); o && trigger)
            deliver(*o, [&](Component& comp) { comp.OnTriggerExit(c); });
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (c.impl().registered) impl_->markCollider(c);
}

void PhysicsWorld::addBody(Rigidbody& b) {
    auto& bi = b.impl();
    if (bi.registered) return;
    bi.registered = true;
    if (!bi.body) {
        bi.placeholder = std::make_unique<btSphereShape>(0.05f);
        btRigidBody::btRigidBodyConstructionInfo info(b.mass(), nullptr, bi.placeholder.get(),
                                                      btVector3(1, 1, 1));
        bi.body = std::make_unique<btRigidBody>(info);
        bi.body->setUserPointer(&bi.owner);
    }
    Transform& t = b.transform();
    bi.poseStamp = t.worldStamp();
    bi.lastPos = t.position();
    bi.lastRot = t.rotation();
    bi.body->setWorldTransform(toBt(bi.lastPos, bi.lastRot));
    bi.body->setInterpolationWorldTransform(bi.body->getWorldTransform());
    bi.body->setLinearVelocity(toBt(b.isKinematic() ? glm::vec3(0.0f) : b.velocity()));
    bi.body->setAngularVelocity(toBt(b.isKinematic() ? glm::vec3(0.0f) : b.angularVelocity()));
    Impl::enlist(impl_->bodies, b);
    impl_->markBody(b);
    impl_->detachJointsOf(b);
    impl_->poses.add(t, nullptr, &b);
    // Colliders below may have been static or on an outer body until now.
    impl_->posedColliders.clear();
    impl_->poses.collidersBelow(t, impl_->posedColliders);
    for (Collider* c : impl_->posedColliders)
        impl_->markCollider(*c);
}

void PhysicsWorld::removeBody(Rigidbody& b) {
    auto& bi = b.impl();
    if (!bi.registered) return;
    impl_->takeOut(b);
    for (Collider* c : bi.attached) {
        c->impl().body = nullptr;
        impl_->markCollider(*c);
    }
    bi.attached.clear();
    bi.registered = false;
    Impl::unlist(impl_->dirtyBodies, bi.dirtySlot, bi.dirty);
    Impl::unlist(impl_->movedBodies, bi.movedSlot, bi.moved);
    bi.movePos.reset();
    bi.moveRot.reset();
    impl_->poses.remove(b.transform(), nullptr, &b);
    Impl::delist(impl_->bodies, b);
}

void PhysicsWorld::bodyChanged(Rigidbody& b) {
    if (b.impl().registered) impl_->markBody(b);
}

void PhysicsWorld::bodyMoved(Rigidbody& b) {
    if (b.impl().registered) impl_->markMoved(b);
}

void PhysicsWorld::addJoint(Joint& j) {
    auto& ji = j.impl();
    if (ji.registered) return;
    ji.registered = true;
    impl_->joints.push_back(&j);
    impl_->markJoint(j);
}

void PhysicsWorld::removeJoint(Joint& j) {
    auto& ji = j.impl();
    if (!ji.registered) return;
    impl_->detachJoint(j);
    ji.registered = false;
    Impl::unlist(impl_->dirtyJoints, ji.dirtySlot, ji.dirty);
    std::erase(impl_->joints, &j);
}

void PhysicsWorld::jointChanged(Joint& j) {
    if (!j.impl().registered) return;
    impl_->detachJoint(j);
    impl_->markJoint(j);
}

void PhysicsWorld::addAction(btActionInterface& action) {
    impl_->world.addAction(&action);
}

void PhysicsWorld::removeAction(btActionInterface& action) {
    impl_->world.removeAction(&action);
}

} // namespace engine
