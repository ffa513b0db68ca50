/*
 * Simulates a car whose wheels are rays cast down from a chassis body, run as a Bullet action
 * inside each world step. Wheels and their commands are held as plain data, so they can be set
 * before a chassis body exists; the step builds the Bullet vehicle from them, and builds it again
 * when the wheels or the chassis' Bullet body change. Setters store a value and raise a flag for
 * the next step to act on. Getters read the Bullet vehicle while it still matches the current
 * body, and fall back to rest values otherwise. Enabling puts the action into the world; it must
 * be taken out before its Impl is freed.
 */
#include "engine/physics/RaycastVehicle.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletState.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <algorithm>
#include <chrono>
#include <vector>

namespace engine {

namespace {

// Gives null when no engine is current, so that teardown can run after the engine has gone;
// callers test the result.
PhysicsWorld* runningWorld() {
    return Engine::hasCurrent() ? Engine::current().service<PhysicsWorld>() : nullptr;
}

// The wheels' rays: they stand on anything solid that the chassis' layer collides with, never on the
// chassis itself (whose box the rays start inside) nor on a trigger.
struct WheelRaycaster final : btVehicleRaycaster {
    // Filled in by updateAction before the rays are cast, since the world, the chassis body and
    // its layer can differ from one step to the next.
    btCollisionWorld* world = nullptr;
    const btCollisionObject* self = nullptr;
    const PhysicsWorld* engineWorld = nullptr;
    int layer = 0;

    bool mayStandOn(const btCollisionObject* o) const {
        if (!o || o == self) return false;
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        const auto* owner = static_cast<const PhysicsOwner*>(o->getUserPointer());
        // An object without an owner counts as solid ground, with no layer to test.
        if (!owner) return true;
        int other = 0;
        if (owner->collider) {
            if (owner->collider->isTrigger()) return false;
            other = owner->collider->gameObject().layer();
        } else if (owner->body) {
            if (owner->body->impl().children.empty()) return false; // a body's stand-in shape
            other = owner->body->gameObject().layer();
        } else {
            return false;
        }
        return !engineWorld || engineWorld->layersCollide(layer, other);
    }

    // Returns non-null on a hit, and only then fills in the result. The fraction runs from 0 at
    // `from` to 1 at `to`: on a ray 0.8 long, 0.5 means a hit 0.4 along it.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback final : btCollisionWorld::ClosestRayResultCallback {
            const WheelRaycaster* caster = nullptr;
            Callback(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
            // Filtering here, before the shape is tested, keeps a refused object from hiding the
            // ground behind it.
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return caster->mayStandOn(static_cast<const btCollisionObject*>(proxy->m_clientObject)) &&
                       ClosestRayResultCallback::needsCollision(proxy);
            }
        } cb(from, to);
        // Must be set before rayTest, which calls needsCollision and so follows this pointer.
        cb.caster = this;
        // Bullet's default ray against a box loses centimetres on a box hundreds of metres wide, a street
        // slab's size; the GJK cast holds.
        cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        if (!world) return nullptr;
        world->rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        btVector3 n = cb.m_hitNormalWorld;
        // A zero normal cannot be normalized, so it is replaced by straight up.
        result.m_hitNormalInWorld = n.length2() > 0 ? n.normalized() : btVector3(0, 1, 0);
        result.m_distFraction = cb.m_closestHitFraction;
        // Bullet only asks whether something was hit; the wheel pushes on the chassis alone.
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }
};

// Shared by all vehicles: while timing is on, each one adds the seconds its updateVehicle took.
bool timing = false;
double timed = 0.0;

// What is asked of one wheel; `commands` runs parallel to `wheels`, index for index.
struct Command {
    float engine = 0.0f, brake = 0.0f, steering = 0.0f, grip = 0.0f;
};

} // namespace

// The action registered with the world. The Bullet vehicle points at `raycaster`, so the two live
// and go together here.
struct RaycastVehicle::Impl final : btActionInterface {
    RaycastVehicle* self = nullptr;
    Ref<Rigidbody> body;
    std::vector<Wheel> wheels;
    std::vector<Command> commands;
    WheelRaycaster raycaster;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRigidBody* chassis = nullptr; // the Bullet body `vehicle` was built on
    bool wheelsChanged = true;
    bool inWorld = false;
    // Whether the latest step got as far as updateVehicle; several getters answer with neutral
    // values when it did not.
    bool simulated = false;
    bool commandsChanged = false;

    // The vehicle, while its chassis is still the body it was built on.
    btRaycastVehicle* live() const {
        // `chassis` is only compared by address here, never followed, because its body may already
        // have been replaced.
        Rigidbody* b = body.get();
        return vehicle && b && b->impl().body.get() == chassis ? vehicle.get() : nullptr;
    }

    void build(btRigidBody& rb) {
        vehicle = std::make_unique<btRaycastVehicle>(tuning, &rb, &raycaster);
        // Axis indices for right, up and forward: x, y and z of the chassis.
        vehicle->setCoordinateSystem(0, 1, 2);
        for (const Wheel& w : wheels) {
            btWheelInfo& info = vehicle->addWheel(toBt(w.connection), toBt(w.direction), toBt(w.axle),
                                                  w.suspensionRestLength, w.radius, tuning, w.front);
            info.m_suspensionStiffness = w.suspensionStiffness;
            info.m_wheelsDampingCompression = w.dampingCompression;
            info.m_wheelsDampingRelaxation = w.dampingRelaxation;
            info.m_maxSuspensionForce = w.maxSuspensionForce;
            // Bullet wants this in centimetres: a travel of 0.3 becomes 30.
            info.m_maxSuspensionTravelCm = w.maxSuspensionTravel * 100.0f;
            info.m_frictionSlip = w.frictionSlip;
            info.m_rollInfluence = w.rollInfluence;
        }
        chassis = &rb;
        wheelsChanged = false;
        // The new Bullet wheels start without force, brake or steering, so the stored commands
        // have to be sent again in the same step.
        commandsChanged = true;
    }

    void updateAction(btCollisionWorld* world, btScalar dt) override {
        // Cleared first, so that each early return below, including the one for a sleeping
        // chassis, leaves the vehicle marked as not simulated.
        simulated = false;
        Rigidbody* b = body.get();
        if (!b) {
            b = self->gameObject().getComponent<Rigidbody>();
            body = b;
        }
        if (!b || !b->impl().inWorld || b->isKinematic() || wheels.empty()) return;
        btRigidBody& rb = *b->impl().body;
        // Building waits until here because it needs the body's current Bullet object; this must
        // come before the commands, which index into the vehicle's wheels.
        if (&rb != chassis || wheelsChanged || !vehicle) build(rb);
        if (commandsChanged) {
            for (std::size_t i = 0; i < commands.size(); ++i) {
                const int w = static_cast<int>(i);
                vehicle->applyEngineForce(commands[i].engine, w);
                // Bullet's brake is the most impulse a step may take from the wheel's rolling.
                vehicle->setBrake(commands[i].brake * dt, w);
                vehicle->setSteeringValue(commands[i].steering, w);
                vehicle->getWheelInfo(w).m_frictionSlip = commands[i].grip;
            }
            // A new command wakes a sleeping chassis; otherwise the activity test below would
            // return before the command had any effect.
            rb.activate(true);
            commandsChanged = false;
        } else {
            // The brake limit depends on the step length, so it is rewritten even when no command
            // changed: a brake of 3000 gives 60 at a step of 0.02. The body is not woken here,
            // which lets a parked car fall asleep.
            for (std::size_t i = 0; i < commands.size(); ++i)
                vehicle->setBrake(commands[i].brake * dt, static_cast<int>(i));
        }
        // A parked car sleeps: the wheels would only push a body that does not move.
        if (!rb.isActive()) return;
        raycaster.world = world;
        raycaster.self = &rb;
        raycaster.engineWorld = runningWorld();
        raycaster.layer = self->gameObject().layer();
        if (timing) {
            const auto start = std::chrono::steady_clock::now();
            vehicle->updateVehicle(dt);
            timed += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        } else {
            vehicle->updateVehicle(dt);
        }
        simulated = true;
    }

    void debugDraw(btIDebugDraw*) override {}

    // Checks the stored wheels only. The Bullet vehicle can have fewer until the next step
    // rebuilds it, so pose and info also test its own count.
    bool valid(int i) const { return i >= 0 && i < static_cast<int>(wheels.size()); }

    // Where the wheel stands without a simulation: at rest length below its connection.
    glm::vec3 restPosition(int i) const {
        // With a connection of (0.8, 0, 1.2), a direction of (0, -1, 0) and a rest length of 0.3,
        // the wheel stands at (0.8, -0.3, 1.2) in chassis space. Rotation and position are
        // applied, scale is not.
        const Wheel& w = wheels[static_cast<std::size_t>(i)];
        const Transform& t = self->transform();
        return t.position() + t.rotation() * (w.connection + w.direction * w.suspensionRestLength);
    }

    // Recomputes the wheel from the chassis' present transform, so it follows a chassis that moved
    // since the wheels were last updated. Null when there is no live vehicle or it lacks this
    // wheel.
    const btTransform* pose(int i) const {
        btRaycastVehicle* v = live();
        if (!v || i >= v->getNumWheels()) return nullptr;
        // Bullet's pose update forgets the wheel's contact until the next step's ray: keep what it knew.
        btWheelInfo& w = v->getWheelInfo(i);
        const btWheelInfo::RaycastInfo contact = w.m_raycastInfo;
        v->updateWheelTransform(i, false);
        w.m_raycastInfo = contact;
        return &w.m_worldTransform;
    }

    const btWheelInfo* info(int i) const {
        btRaycastVehicle* v = live();
        return v && i < v->getNumWheels() ? &v->getWheelInfo(i) : nullptr;
    }
};

RaycastVehicle::RaycastVehicle() : impl_(std::make_unique<Impl>()) {
    impl_->self = this;
}

// Covers a vehicle freed while still registered, since the world would go on calling an action
// that no longer exists.
RaycastVehicle::~RaycastVehicle() {
    if (impl_->inWorld)
        if (auto* w = runningWorld()) w->removeAction(*impl_);
}

// The returned index stays good until removeAllWheels. Adding a wheel makes the next step rebuild
// the whole vehicle, so the spin of the existing wheels starts again from zero.
int RaycastVehicle::addWheel(const Wheel& wheel) {
    impl_->wheels.push_back(wheel);
    impl_->commands.push_back({0.0f, 0.0f, 0.0f, wheel.frictionSlip});
    impl_->wheelsChanged = true;
    return static_cast<int>(impl_->wheels.size()) - 1;
}

int RaycastVehicle::wheelCount() const {
    return static_cast<int>(impl_->wheels.size());
}

// Unlike the other getters, this throws std::out_of_range on a bad index; a negative one turns
// into a huge unsigned value and is caught too. Adding or removing wheels can invalidate the
// reference.
const RaycastVehicle::Wheel& RaycastVehicle::wheel(int index) const {
    return impl_->wheels.at(static_cast<std::size_t>(index));
}

void RaycastVehicle::removeAllWheels() {
    impl_->wheels.clear();
    impl_->commands.clear();
    impl_->wheelsChanged = true;
}

// Defines a setter and getter pair. Setting an equal value raises no flag, so a caller may repeat
// its commands every frame without keeping a parked car awake. A bad index is ignored by the
// setter and reads as 0.
#define DT_WHEEL_COMMAND(Set, Get, member)                                                                   \
    void RaycastVehicle::Set(int index, float value) {                                                       \
        if (!impl_->valid(index)) return;                                                                    \
        float& slot = impl_->commands[static_cast<std::size_t>(index)].member;                               \
        if (slot == value) return;                                                                           \
        slot = value;                                                                                        \
        impl_->commandsChanged = true;                                                                       \
    }                                                                                                        \
    float RaycastVehicle::Get(int index) const {                                                             \
        return impl_->valid(index) ? impl_->commands[static_cast<std::size_t>(index)].member : 0.0f;         \
    }
DT_WHEEL_COMMAND(setEngineForce, engineForce, engine)
DT_WHEEL_COMMAND(setBrake, brake, brake)
DT_WHEEL_COMMAND(setSteering, steering, steering)
DT_WHEEL_COMMAND(setFrictionSlip, frictionSlip, grip)
#undef DT_WHEEL_COMMAND

glm::vec3 RaycastVehicle::wheelPosition(int index) const {
    if (!impl_->valid(index)) return transform().position();
    if (const btTransform* p = impl_->pose(index)) return toGlm(p->getOrigin());
    return impl_->restPosition(index);
}

glm::quat RaycastVehicle::wheelRotation(int index) const {
    if (!impl_->valid(index)) return transform().rotation();
    if (const btTransform* p = impl_->pose(index)) return glm::normalize(toGlm(p->getRotation()));
    return transform().rotation();
}

float RaycastVehicle::wheelSpin(int index) const {
    const btWheelInfo* w = impl_->valid(index) ? impl_->info(index) : nullptr;
    return w ? w->m_rotation : 0.0f;
}

bool RaycastVehicle::wheelInContact(int index) const {
    const btWheelInfo* w = impl_->valid(index) ? impl_->info(index) : nullptr;
    // The contact data outlives the step that wrote it, so it only counts while the vehicle is
    // being simulated.
    return w && impl_->simulated && w->m_raycastInfo.m_isInContact;
}

// Does not test for contact: ask wheelInContact first, as the point may be left from an earlier
// step.
glm::vec3 RaycastVehicle::contactPoint(int index) const {
    const btWheelInfo* w = impl_->valid(index) ? impl_->info(index) : nullptr;
    return w ? toGlm(w->m_raycastInfo.m_contactPointWS) : glm::vec3(0.0f);
}

glm::vec3 RaycastVehicle::contactNormal(int index) const {
    const btWheelInfo* w = impl_->valid(index) ? impl_->info(index) : nullptr;
    return w ? toGlm(w->m_raycastInfo.m_contactNormalWS) : glm::vec3(0.0f, 1.0f, 0.0f);
}

float RaycastVehicle::suspensionLength(int index) const {
    if (!impl_->valid(index)) return 0.0f;
    const btWheelInfo* w = impl_->info(index);
    return w ? w->m_raycastInfo.m_suspensionLength
             : impl_->wheels[static_cast<std::size_t>(index)].suspensionRestLength;
}

float RaycastVehicle::suspensionForce(int index) const {
    const btWheelInfo* w = impl_->valid(index) ? impl_->info(index) : nullptr;
    return w && impl_->simulated ? w->m_wheelsSuspensionForce : 0.0f;
}

// Bullet's grip measure: 1 is full grip and lower values mean sliding, so 1 is also the answer
// without a simulation.
float RaycastVehicle::skidInfo(int index) const {
    const btWheelInfo* w = impl_->valid(index) ? impl_->info(index) : nullptr;
    return w && impl_->simulated ? w->m_skidInfo : 1.0f;
}

// Signed along the chassis' z axis: 10 m/s forward reads as 36, and the same speed in reverse as
// -36.
float RaycastVehicle::currentSpeedKmHour() const {
    btRaycastVehicle* v = impl_->live();
    return v && impl_->simulated ? v->getCurrentSpeedKmHour() : 0.0f;
}

bool RaycastVehicle::isSimulated() const {
    return impl_->simulated;
}

// Switching either way resets the sum, so read timedSeconds before turning timing off.
void RaycastVehicle::setTiming(bool on) {
    timing = on;
    timed = 0.0;
}

double RaycastVehicle::timedSeconds() {
    return timed;
}

void RaycastVehicle::Awake() {
    PhysicsWorld::get();
}

void RaycastVehicle::OnEnable() {
    if (impl_->inWorld) return;
    PhysicsWorld::get().addAction(*impl_);
    impl_->inWorld = true;
}

// Harmless to call twice, which OnDestroy relies on. The flag is cleared even when the world has
// already gone.
void RaycastVehicle::OnDisable() {
    if (impl_->inWorld)
        if (auto* w = runningWorld()) w->removeAction(*impl_);
    impl_->inWorld = false;
    impl_->simulated = false;
}

void RaycastVehicle::OnDestroy() {
    OnDisable();
    // The chassis may go in the same breath: nothing of it is kept.
    impl_->vehicle.reset();
    // With no vehicle and no remembered body, live() gives null and a later step would have to
    // build afresh.
    impl_->chassis = nullptr;
}

} // namespace engine

using engine::RaycastVehicle;
DT_REGISTER(RaycastVehicle, engine::Behaviour) {
    c.property("wheelCount", [](RaycastVehicle& v) { return v.wheelCount(); });
    c.property("currentSpeedKmHour", [](RaycastVehicle& v) { return v.currentSpeedKmHour(); });
    c.property("isSimulated", [](RaycastVehicle& v) { return v.isSimulated(); });
}
