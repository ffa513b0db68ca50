#include "packages/character/Ragdoll.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace packages {

using engine::Rigidbody;
using engine::Transform;

namespace {

// Every bone the ragdoll reads: the first bone of each part, then the ends that have no part of their own.
enum Bone { kHeadBone = Ragdoll::kPartCount, kHandL, kHandR, kFootL, kFootR, kBoneCount };

constexpr const char* kBoneNames[kBoneCount] = {
    "Hips",       "Spine",      "Chest",      "Neck",       "UpperArm.L", "LowerArm.L",
    "UpperArm.R", "LowerArm.R", "UpperLeg.L", "LowerLeg.L", "UpperLeg.R", "LowerLeg.R",
    "Head",       "Hand.L",     "Hand.R",     "Foot.L",     "Foot.R"};

enum class JointKind { None, Cone, Elbow, Knee };

struct PartSpec {
    int parent;   // part, -1 for the hips
    int end;      // the bone the part runs to
    float mass;   // share of the body's mass
    float radius; // limb thickness for a person 1.75 m tall
    JointKind joint;
    float swing1, swing2, twist; // cone spans in degrees; swing1 is forwards and back
};

// Shares after the usual tables of body segments; hands ride on the forearms, feet on the shins.
constexpr PartSpec kParts[Ragdoll::kPartCount] = {
    {-1, Ragdoll::Spine, 0.16f, 0.0f, JointKind::None, 0, 0, 0},
    {Ragdoll::Hips, Ragdoll::Chest, 0.13f, 0.0f, JointKind::Cone, 30, 25, 20},
    {Ragdoll::Spine, Ragdoll::Head, 0.20f, 0.0f, JointKind::Cone, 25, 20, 20},
    {Ragdoll::Chest, kHeadBone, 0.08f, 0.05f, JointKind::Cone, 40, 35, 50},
    {Ragdoll::Chest, Ragdoll::LowerArmL, 0.03f, 0.05f, JointKind::Cone, 80, 80, 60},
    {Ragdoll::UpperArmL, kHandL, 0.025f, 0.04f, JointKind::Elbow, 0, 0, 0},
    {Ragdoll::Chest, Ragdoll::LowerArmR, 0.03f, 0.05f, JointKind::Cone, 80, 80, 60},
    {Ragdoll::UpperArmR, kHandR, 0.025f, 0.04f, JointKind::Elbow, 0, 0, 0},
    {Ragdoll::Hips, Ragdoll::LowerLegL, 0.10f, 0.075f, JointKind::Cone, 70, 35, 25},
    {Ragdoll::UpperLegL, kFootL, 0.06f, 0.055f, JointKind::Knee, 0, 0, 0},
    {Ragdoll::Hips, Ragdoll::LowerLegR, 0.10f, 0.075f, JointKind::Cone, 70, 35, 25},
    {Ragdoll::UpperLegR, kFootR, 0.06f, 0.055f, JointKind::Knee, 0, 0, 0},
};

// How far an elbow and a knee fold, in degrees.
constexpr float kElbowFold = 145.0f;
constexpr float kKneeFold = 140.0f;
// Hips to neck of the person the radii above are for.
constexpr float kTorsoLength = 0.55f;

Transform* findBelow(Transform& t, std::string_view name, const engine::GameObject* skip) {
    for (Transform* c : t.children()) {
        if (skip && &c->gameObject() == skip) continue;
        if (c->gameObject().name() == name) return c;
        if (Transform* found = findBelow(*c, name, skip)) return found;
    }
    return nullptr;
}

glm::vec3 unitOr(const glm::vec3& v, const glm::vec3& fallback) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : fallback;
}

// A frame whose +Y runs along `along` and whose +Z is as near `forward` as that allows.
glm::quat alongFrame(const glm::vec3& along, const glm::vec3& forward) {
    const glm::vec3 y = unitOr(along, {0, 1, 0});
    glm::vec3 z = forward - y * glm::dot(forward, y);
    if (glm::length(z) < 1e-3f) z = glm::vec3(0, 1, 0) - y * y.y;
    z = glm::normalize(z);
    return glm::normalize(glm::quat_cast(glm::mat3(glm::cross(y, z), y, z)));
}

struct Shape {
    bool box = true;
    glm::vec3 centre{0.0f};             // in the part's frame, from the bone's start
    glm::vec3 size{0.0f};               // box
    float radius = 0.0f, height = 0.0f; // capsule along +Y
};

} // namespace

const char* Ragdoll::partName(Part part) {
    return part >= 0 && part < kPartCount ? kBoneNames[part] : "";
}

bool Ragdoll::captureRestPose() {
    Transform& root = transform();
    std::array<Transform*, kBoneCount> found{};
    for (int i = 0; i < kBoneCount; ++i) {
        found[static_cast<std::size_t>(i)] = findBelow(root, kBoneNames[i], holder_.get());
        if (!found[static_cast<std::size_t>(i)]) {
            captured_ = false;
            return false;
        }
    }
    const glm::quat invRoot = glm::inverse(root.rotation());
    rest_.assign(kBoneCount, {});
    for (int i = 0; i < kBoneCount; ++i) {
        Transform& b = *found[static_cast<std::size_t>(i)];
        rest_[static_cast<std::size_t>(i)] = {invRoot * (b.position() - root.position()),
                                              glm::normalize(invRoot * b.rotation())};
        if (i < kPartCount) bones_[static_cast<std::size_t>(i)] = &b;
    }
    captured_ = true;
    return true;
}

void Ragdoll::Awake() {
    captureRestPose();
}

Transform& Ragdoll::partsRoot() {
    if (engine::GameObject* holder = holder_.get()) return holder->transform();
    engine::GameObject* holder = nullptr;
    for (Transform* c : transform().children())
        if (c->gameObject().name() == "Ragdoll Parts") holder = &c->gameObject();
    if (!holder) {
        holder = engine::GameObject::create("Ragdoll Parts", &transform());
        holder->setLayer(gameObject().layer());
    }
    holder_ = holder;
    return holder->transform();
}

void Ragdoll::build() {
    auto restPos = [&](int bone) { return rest_[static_cast<std::size_t>(bone)].pos; };
    const float s = std::clamp(glm::distance(restPos(Hips), restPos(Head)) / kTorsoLength, 0.3f, 3.0f);
    // Sizes follow the person's build: hips to neck (the Head part starts at the neck) against a 1.75 m one.
    const glm::vec3 forward(0, 0, 1);
    const float legSpread = glm::distance(restPos(UpperLegL), restPos(UpperLegR));
    const float shoulderSpread = glm::distance(restPos(UpperArmL), restPos(UpperArmR));
    // Legs side by side and arms hanging by the body must not start inside one another.
    const float thighR = std::min(kParts[UpperLegL].radius * s, 0.45f * legSpread);
    const float shinR = std::min(kParts[LowerLegL].radius * s, 0.4f * legSpread);
    const float foreR = kParts[LowerArmL].radius * s;
    const float hipsHalf =
        std::max(std::min(legSpread * 0.5f + thighR, shoulderSpread * 0.5f - foreR - 0.03f * s), 0.08f * s);

    std::array<glm::quat, kPartCount> frame; // each part's frame at rest, in this object's space
    std::array<glm::vec3, kPartCount> com;   // the body's origin, in the part's frame
    std::array<std::vector<Shape>, kPartCount> shapes;
    for (int p = 0; p < kPartCount; ++p) {
        const PartSpec& spec = kParts[p];
        const glm::vec3 start = restPos(p);
        const glm::vec3 end = restPos(spec.end);
        frame[p] = alongFrame(end - start, forward);
        const glm::quat inv = glm::inverse(frame[p]);
        const float len = std::max(glm::distance(start, end), 0.02f * s);
        auto& list = shapes[p];
        switch (p) {
        case Hips: {
            const float low = std::min(std::min((inv * (restPos(UpperLegL) - start)).y,
                                                (inv * (restPos(UpperLegR) - start)).y),
                                       0.0f) -
                              0.04f * s;
            const float high = std::max(len, low + 0.18f * s);
            list.push_back({true, {0, (low + high) * 0.5f, 0}, {2 * hipsHalf, high - low, 0.2f * s}});
            break;
        }
        case Spine:
            list.push_back({true, {0, len * 0.5f, 0}, {1.6f * hipsHalf, len, 0.18f * s}});
            break;
        case Chest: {
            const float width = std::max(shoulderSpread - 2 * foreR - 0.04f * s, 1.6f * hipsHalf);
            list.push_back({true, {0, len * 0.5f, 0.0f}, {width, len, 0.22f * s}});
            break;
        }
        case Head: {
            const glm::vec3 head(0, len + 0.11f * s, 0.01f * s);
            list.push_back({true, head, {0.17f * s, 0.23f * s, 0.2f * s}});
            list.push_back({false, {0, len * 0.5f, 0}, {}, 0.05f * s, len + 0.1f * s});
            break;
        }
        default: {
            const float r = p == UpperLegL || p == UpperLegR   ? thighR
                            : p == LowerLegL || p == LowerLegR ? shinR
                                                               : spec.radius * s;
            list.push_back({false, {0, len * 0.5f, 0}, {}, r, std::max(len, 2 * r)});
            if (spec.joint == JointKind::Elbow) // the hand, straight on from the forearm
                list.push_back({true, {0, len + 0.09f * s, 0}, {0.09f * s, 0.18f * s, 0.05f * s}});
            if (spec.joint == JointKind::Knee) {
                // The foot from the ankle down to the sole, which is level with this object's origin.
                const float ankle = std::clamp(restPos(spec.end).y, 0.03f * s, 0.15f * s);
                const glm::vec3 toe = inv * forward;
                const glm::vec3 centre = glm::vec3(0, len + ankle * 0.5f - 0.01f * s, 0) + toe * (0.06f * s);
                list.push_back({true, centre, {0.1f * s, ankle + 0.02f * s, 0.25f * s}});
            }
            break;
        }
        }
        com[p] = list.front().centre;
    }

    Transform& holder = partsRoot();
    float shares = 0;
    for (const PartSpec& spec : kParts)
        shares += spec.mass;
    for (int p = 0; p < kPartCount; ++p) {
        PartState& part = parts_[p];
        const RestPose& bonePose = rest_[static_cast<std::size_t>(p)];
        const glm::quat invBone = glm::inverse(bonePose.rot);
        part.offsetRot = glm::normalize(invBone * frame[p]);
        part.offsetPos = invBone * (frame[p] * com[p]);
        engine::GameObject* go = engine::GameObject::create(std::string("Ragdoll ") + kBoneNames[p], &holder);
        go->setLayer(gameObject().layer());
        for (const Shape& shape : shapes[p]) {
            if (shape.box) {
                auto* box = go->addComponent<engine::BoxCollider>();
                box->setSize(shape.size);
                box->setCenter(shape.centre - com[p]);
            } else {
                auto* capsule = go->addComponent<engine::CapsuleCollider>();
                capsule->setRadius(shape.radius);
                capsule->setHeight(shape.height);
                capsule->setDirection(1);
                capsule->setCenter(shape.centre - com[p]);
            }
        }
        const Transform& bone = *bones_[p];
        go->transform().setPosition(bone.position() + bone.rotation() * part.offsetPos);
        go->transform().setRotation(bone.rotation() * part.offsetRot);
        auto* body = go->addComponent<Rigidbody>();
        body->setMass(totalMass * kParts[p].mass / shares);
        body->setDrag(drag);
        body->setAngularDrag(angularDrag);
        body->setSleepThresholds(sleepThreshold, sleepAngularThreshold);
        part.body = body;
    }
    // Joints once every body is there, each tying a part to its parent where the part starts.
    for (int p = 1; p < kPartCount; ++p) {
        const PartSpec& spec = kParts[p];
        const int parent = spec.parent;
        Rigidbody* body = parts_[p].body.get();
        const glm::vec3 startInParent =
            glm::inverse(frame[parent]) * (restPos(p) - restPos(parent)) - com[parent];
        engine::Joint* joint = nullptr;
        if (spec.joint == JointKind::Cone) {
            auto* cone = body->gameObject().addComponent<engine::ConeTwistJoint>();
            cone->setSwingSpan1(spec.swing1);
            cone->setSwingSpan2(spec.swing2);
            cone->setTwistSpan(spec.twist);
            cone->setAxis({0, 1, 0});
            cone->setSecondaryAxis({0, 0, 1});
            joint = cone;
        } else {
            auto* hinge = body->gameObject().addComponent<engine::HingeJoint>();
            // Folding turns the bone towards the front (elbow) or the back (knee): about bone × that way.
            const glm::vec3 along = frame[p] * glm::vec3(0, 1, 0);
            const glm::vec3 fold = spec.joint == JointKind::Elbow ? forward : -forward;
            const glm::vec3 axis = unitOr(glm::cross(along, fold), frame[p] * glm::vec3(1, 0, 0));
            hinge->setAxis(glm::inverse(frame[p]) * axis);
            hinge->setSecondaryAxis({0, 1, 0});
            hinge->setLowerLimit(0.0f);
            hinge->setUpperLimit(spec.joint == JointKind::Elbow ? kElbowFold : kKneeFold);
            joint = hinge;
        }
        joint->setAnchor(-com[p]);
        joint->setAutoConfigureConnectedAnchor(false);
        joint->setConnectedAnchor(startInParent);
        joint->setConnectedRotation(glm::inverse(frame[parent]) * frame[p]);
        joint->setSolverIterations(solverIterations);
        joint->setConnectedBody(parts_[parent].body.get());
        parts_[p].joint = joint;
    }
    built_ = true;
}

void Ragdoll::placeBodies() {
    for (int p = 0; p < kPartCount; ++p) {
        const Transform* bone = bones_[p].get();
        Rigidbody* body = parts_[p].body.get();
        if (!bone || !body) continue;
        body->transform().setPosition(bone->position() + bone->rotation() * parts_[p].offsetPos);
        body->transform().setRotation(bone->rotation() * parts_[p].offsetRot);
    }
}

void Ragdoll::poseBones() {
    // Parents first, so a bone's children move with it before their own poses are set.
    for (int p = 0; p < kPartCount; ++p) {
        Transform* bone = bones_[p].get();
        const Rigidbody* body = parts_[p].body.get();
        // Asleep, a part has not moved since its bone was last set.
        if (!bone || !body || body->isSleeping()) continue;
        const glm::quat rot =
            glm::normalize(body->transform().rotation() * glm::inverse(parts_[p].offsetRot));
        bone->setRotation(rot);
        bone->setPosition(body->transform().position() - rot * parts_[p].offsetPos);
    }
}

void Ragdoll::switchAnimated(bool on) {
    if (on) {
        for (auto& ref : switchedOff_)
            if (auto* b = dynamic_cast<engine::Behaviour*>(ref.get())) b->setEnabled(true);
        switchedOff_.clear();
        return;
    }
    auto& registry = engine::Registry::instance();
    std::vector<const engine::ClassInfo*> classes;
    for (const std::string& name : animatedComponents)
        if (const engine::ClassInfo* cls = registry.find(name)) classes.push_back(cls);
    std::vector<engine::Transform*> stack{&transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (holder_ && &t->gameObject() == holder_.get()) continue;
        for (const auto& comp : t->gameObject().components()) {
            auto* b = dynamic_cast<engine::Behaviour*>(comp.get());
            if (!b || !b->isAlive() || !b->enabled()) continue;
            const engine::ClassInfo* cls = registry.classOf(*b);
            if (!cls) continue;
            if (std::any_of(classes.begin(), classes.end(), [&](const auto* c) { return cls->isA(*c); })) {
                b->setEnabled(false);
                switchedOff_.emplace_back(b);
            }
        }
        for (Transform* c : t->children())
            stack.push_back(c);
    }
}

bool Ragdoll::enable(const glm::vec3& velocity) {
    if (!captured_ && !captureRestPose()) return false;
    for (const auto& bone : bones_)
        if (!bone) return false;
    if (!built_) {
        build();
    } else {
        placeBodies();
        for (auto& part : parts_)
            if (Rigidbody* b = part.body.get()) b->setIsKinematic(false);
    }
    switchAnimated(false);
    // Turning dynamic takes effect at the next sync and starts the body at rest: sync now, then set it going.
    engine::PhysicsWorld::get().sync();
    for (auto& part : parts_)
        if (Rigidbody* b = part.body.get()) {
            b->setVelocity(velocity);
            b->setAngularVelocity(glm::vec3(0.0f));
        }
    active_ = true;
    sinceEnabled_ = 0.0f;
    stillFor_ = 0.0f;
    return true;
}

void Ragdoll::disable() {
    if (!active_) return;
    active_ = false;
    for (auto& part : parts_)
        if (Rigidbody* b = part.body.get()) b->setIsKinematic(true);
    switchAnimated(true);
}

Rigidbody* Ragdoll::body(Part part) const {
    return part >= 0 && part < kPartCount ? parts_[part].body.get() : nullptr;
}

engine::Joint* Ragdoll::joint(Part part) const {
    return part >= 0 && part < kPartCount ? parts_[part].joint.get() : nullptr;
}

glm::vec3 Ragdoll::centreOfMass() const {
    glm::vec3 sum(0.0f);
    float mass = 0.0f;
    for (int p = 0; p < kPartCount; ++p) {
        if (const Rigidbody* b = parts_[p].body.get()) {
            sum += b->position() * b->mass();
            mass += b->mass();
        } else if (const Transform* bone = bones_[p].get()) {
            sum += bone->position() * kParts[p].mass;
            mass += kParts[p].mass;
        }
    }
    return mass > 0 ? sum / mass : transform().position();
}

void Ragdoll::FixedUpdate() {
    if (!active_) return;
    sinceEnabled_ += engine::Time::fixedDeltaTime();
    const bool settling = sinceEnabled_ >= settleDelay;
    bool awake = false, still = true;
    // Only the drags change: touching the velocities would keep waking the bodies.
    for (auto& part : parts_) {
        Rigidbody* b = part.body.get();
        if (!b) continue;
        awake = awake || !b->isSleeping();
        const float speed = glm::length(b->velocity()), spin = glm::length(b->angularVelocity());
        still = still && speed < restSpeed && spin < restAngularSpeed;
        const bool slow = settling && speed < settleSpeed && spin < settleAngularSpeed;
        b->setDrag(slow ? settleDrag : drag);
        b->setAngularDrag(slow ? settleAngularDrag : angularDrag);
    }
    stillFor_ = awake && still ? stillFor_ + engine::Time::fixedDeltaTime() : 0.0f;
    if (stillFor_ >= restTime) {
        for (auto& part : parts_)
            if (Rigidbody* b = part.body.get()) b->sleep();
        stillFor_ = 0.0f;
        awake = false;
    }
    // Until the body sleeps: cutting the steps only while it lands would jolt the parts lying still.
    if (awake && landingSubsteps > 1) engine::PhysicsWorld::get().requestSubsteps(landingSubsteps);
}

void Ragdoll::Update() {
    if (!built_) return;
    if (active_)
        poseBones();
    else
        placeBodies();
}

void Ragdoll::OnDestroy() {
    // Going with the person (or with the whole scene), the animated components go too, and switching them
    // back on now would put colliders into the physics that are on their way out; only a ragdoll removed
    // alone gives them back.
    if (isDestroyRequested() && !gameObject().isDestroyRequested()) switchAnimated(true);
    if (engine::GameObject* holder = holder_.get()) engine::destroy(holder);
}

} // namespace packages

using packages::Ragdoll;
DT_REGISTER(Ragdoll, engine::Component) {
    DT_FIELDS(c, totalMass, drag, angularDrag, settleDelay, settleSpeed, settleAngularSpeed, settleDrag,
              settleAngularDrag, sleepThreshold, sleepAngularThreshold, restSpeed, restAngularSpeed, restTime,
              solverIterations, landingSubsteps, animatedComponents);
    c.property("isActive", [](Ragdoll& r) { return r.isActive(); });
    c.property("hasSkeleton", [](Ragdoll& r) { return r.hasSkeleton(); });
    c.op("Enable", &Ragdoll::enable).op("Disable", &Ragdoll::disable);
}
