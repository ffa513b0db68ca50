/*
 * Checks physics behaviour end to end: contact callbacks, scene queries, body motion and
 * registered collider fields. Every test builds an Engine first, then creates objects, usually
 * through box() and ball(), and advances time with frame(), one 0.02 s step per call. Results come
 * back by two routes: Recorder components log the callbacks delivered during steps, and Physics
 * queries or transforms are read between them. Order matters throughout, because callbacks arrive
 * while frames run, whereas queries are expected to see a change at once. Expected numbers follow
 * from the geometry and from free fall at 9.81 m/s².
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using engine::BoxCollider;
using engine::Collider;
using engine::Collision;
using engine::GameObject;
using engine::Physics;
using engine::QueryTriggers;
using engine::Rigidbody;
using engine::SphereCollider;

namespace {

constexpr float kStep = 0.02f; // one fixed step per frame

// Writes down every contact callback its object receives, in order.
struct Recorder : engine::Behaviour {
    // One "verb name" string per callback. Objects are told apart by name alone, so two with the
    // same name in one test would be counted together.
    std::vector<std::string> log;
    // Grows in step with the "hit" entries of the log: the n-th element belongs to the n-th hit.
    // The copy keeps the contact data readable after the callback has returned.
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider& other) override { log.push_back("enter " + other.gameObject().name()); }
    void OnTriggerStay(Collider& other) override { log.push_back("stay " + other.gameObject().name()); }
    void OnTriggerExit(Collider& other) override { log.push_back("exit " + other.gameObject().name()); }
    void OnCollisionEnter(const Collision& c) override {
        log.push_back("hit " + c.collider->gameObject().name());
        collisions.push_back(c);
    }
    // Compares whole entries, so "enter b" does not count "enter ball".
    int count(const std::string& entry) const {
        int n = 0;
        for (auto& l : log)
            n += l == entry;
        return n;
    }
    // The log with runs of the same entry collapsed: "enter b", "stay b", "exit b".
    std::vector<std::string> phases() const {
        // Only neighbouring repeats collapse. With two visitors inside one trigger, their stays
        // could alternate and would all survive, so the tests use this where the object meets a
        // single partner.
        std::vector<std::string> out;
        for (auto& l : log)
            if (out.empty() || out.back() != l) out.push_back(l);
        return out;
    }
};

// Makes a collider without a Rigidbody, so the result is static until the caller adds one. The
// size is the full edge length: {4, 1, 4} at the origin spans -0.5 to 0.5 in y.
GameObject* box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false) {
    auto* go = GameObject::create(name);
    go->transform().setPosition(pos);
    auto* c = go->addComponent<BoxCollider>();
    c->setSize(size);
    c->setIsTrigger(trigger);
    return go;
}

// The body is on by default and dynamic, so the ball starts to fall with the first frame unless
// the test turns gravity off or makes it kinematic. Pass false for a static sphere.
GameObject* ball(const std::string& name, glm::vec3 pos, float radius, bool withBody = true) {
    auto* go = GameObject::create(name);
    go->transform().setPosition(pos);
    go->addComponent<SphereCollider>()->setRadius(radius);
    if (withBody) go->addComponent<Rigidbody>();
    return go;
}

// Simulated time is frames × 0.02 s, so 50 frames make one second.
void run(engine::Engine& e, int frames) {
    for (int i = 0; i < frames; ++i)
        e.frame(kStep);
}

} // namespace

// The gate spans y -0.5 to 0.5, so a ball of radius 0.25 overlaps it while its centre is between
// 0.75 and -0.75. It crosses those 1.5 m at roughly 7 to 8 m/s, about ten steps, which leaves
// ample room for the three stays asked for below.
TEST(Physics, TriggerReportsEnterStayExitAsABodyFallsThrough) {
    engine::Engine e;
    auto* gate = box("gate", {0, 0, 0}, {4, 1, 4}, true);
    auto* gateLog = gate->addComponent<Recorder>();
    auto* b = ball("ball", {0, 3, 0}, 0.25f);
    auto* ballLog = b->addComponent<Recorder>();
    // Falling 7 m takes about 1.2 s, or 60 frames. The limit of 200 only keeps a ball that got
    // stuck from looping forever, and the assertion after the loop tells the two endings apart.
    for (int i = 0; i < 200 && b->transform().position().y > -4; ++i)
        e.frame(kStep);
    ASSERT_LT(b->transform().position().y, -4) << "the ball passes through a trigger";
    EXPECT_EQ(gateLog->phases(), (std::vector<std::string>{"enter ball", "stay ball", "exit ball"}));
    EXPECT_EQ(ballLog->phases(), (std::vector<std::string>{"enter gate", "stay gate", "exit gate"}));
    EXPECT_EQ(gateLog->count("enter ball"), 1);
    EXPECT_EQ(gateLog->count("exit ball"), 1);
    EXPECT_GE(gateLog->count("stay ball"), 3);
    // A trigger contact must arrive through the trigger callbacks only, never as a collision as
    // well.
    EXPECT_TRUE(gateLog->collisions.empty());
}

// The wall and the post both overlap the gate, yet nothing in the scene has a Rigidbody. A trigger
// pair needs a body on at least one side before it reports anything.
TEST(Physics, StaticCollidersDoNotTriggerEachOther) {
    engine::Engine e;
    auto* gate = box("gate", {0, 0, 0}, {4, 1, 4}, true);
    auto* log = gate->addComponent<Recorder>();
    box("wall", {0, 0, 0}, {1, 1, 1});
    ball("post", {1, 0, 0}, 0.5f, false);
    run(e, 10);
    EXPECT_TRUE(log->log.empty());
}

TEST(Physics, LeavingATriggerByDisableOrDeactivationGivesOneExit) {
    enum class How { DisableTrigger, DisableVisitorCollider, DeactivateVisitor };
    // A fresh engine for each way of leaving keeps the logs and the disabled state of one case out
    // of the next.
    for (How how : {How::DisableTrigger, How::DisableVisitorCollider, How::DeactivateVisitor}) {
        SCOPED_TRACE(static_cast<int>(how));
        engine::Engine e;
        auto* gate = box("gate", {0, 0, 0}, {4, 4, 4}, true);
        auto* gateLog = gate->addComponent<Recorder>();
        // A kinematic visitor parked inside, as a character standing in a zone.
        auto* visitor = ball("visitor", {0, 0, 0}, 0.5f);
        // Gravity does not move a kinematic body, so the exit can only come from the switch made
        // below.
        visitor->getComponent<Rigidbody>()->setIsKinematic(true);
        run(e, 3);
        ASSERT_EQ(gateLog->count("enter visitor"), 1);
        if (how == How::DisableTrigger) gate->getComponent<BoxCollider>()->setEnabled(false);
        if (how == How::DisableVisitorCollider) visitor->getComponent<SphereCollider>()->setEnabled(false);
        if (how == How::DeactivateVisitor) visitor->setActive(false);
        // Taken after the switch, not before it. The exit therefore has to be delivered by a later
        // step: one logged from inside setEnabled or setActive would fall before this index and
        // the comparison would fail.
        const std::size_t before = gateLog->log.size();
        run(e, 5);
        const std::vector<std::string> after(gateLog->log.begin() + static_cast<long>(before),
                                             gateLog->log.end());
        EXPECT_EQ(after, (std::vector<std::string>{"exit visitor"}));
    }
}

TEST(Physics, DestroyingAColliderInsideATriggerGivesExitAndNoDanglingCalls) {
    engine::Engine e;
    auto* gate = box("gate", {0, 0, 0}, {4, 4, 4}, true);
    auto* gateLog = gate->addComponent<Recorder>();
    auto* visitor = ball("visitor", {0, 0, 0}, 0.5f);
    // Without gravity both balls stay inside the 4 m gate for the whole test, so no exit can come
    // from falling out.
    visitor->getComponent<Rigidbody>()->setUseGravity(false);
    auto* other = ball("other", {1, 0, 0}, 0.5f);
    other->getComponent<Rigidbody>()->setUseGravity(false);
    run(e, 3);
    ASSERT_EQ(gateLog->count("enter visitor"), 1);
    engine::destroy(visitor);
    run(e, 1);
    EXPECT_EQ(gateLog->count("exit visitor"), 1);
    // The trigger and the remaining visitor go on as before.
    const int staysBefore = gateLog->count("stay other");
    run(e, 5);
    EXPECT_EQ(gateLog->count("exit visitor"), 1);
    EXPECT_EQ(gateLog->count("stay visitor"), 3); // the steps before its destruction took effect
    // An overlapping pair gets exactly one stay per step, so five frames add five. A missing or
    // doubled one would mean that removing the other visitor had disturbed this pair.
    EXPECT_EQ(gateLog->count("stay other"), staysBefore + 5);
    // Destroying the trigger itself while something is inside is safe as well.
    auto* otherLog = other->addComponent<Recorder>();
    // The recorder joined in mid-overlap, so its log has no enter. No frame has run since it was
    // added, so the "stay gate" it expects must come after this call: destruction is deferred, and
    // the gate still takes part in a step before the exit.
    engine::destroy(gate);
    run(e, 3);
    EXPECT_EQ(otherLog->phases(), (std::vector<std::string>{"stay gate", "exit gate"}));
}

TEST(Physics, CollisionEnterOnceWithTheHittingBodysSpeed) {
    engine::Engine e;
    auto* ground = box("ground", {0, 0, 0}, {10, 1, 10});
    auto* groundLog = ground->addComponent<Recorder>();
    // Bottom of the ball 2 m above the top of the box.
    auto* b = ball("ball", {0, 0.5f + 2.0f + 0.5f, 0}, 0.5f);
    auto* ballLog = b->addComponent<Recorder>();
    // The fall lasts about 0.64 s of these 4 s. The rest is resting contact, which must not
    // produce further hits.
    run(e, 200);
    ASSERT_EQ(groundLog->count("hit ball"), 1) << "once, although the ball rests on the box for seconds";
    ASSERT_EQ(ballLog->count("hit ground"), 1);
    // These references point into the recorders' vectors, which stay put because no frame runs
    // after this point.
    const Collision& onGround = groundLog->collisions[0];
    EXPECT_EQ(onGround.collider, b->getComponent<SphereCollider>());
    EXPECT_EQ(onGround.rigidbody, b->getComponent<Rigidbody>());
    EXPECT_EQ(onGround.gameObject, b);
    // √(2 × 9.81 × 2) is about 6.26 m/s. One step adds roughly 0.2 m/s, so the tolerance of 0.35
    // absorbs the uncertainty about which step sees the contact.
    const float expected = std::sqrt(2 * 9.81f * 2.0f); // free fall over 2 m
    EXPECT_NEAR(-onGround.otherVelocity.y, expected, 0.35f);
    EXPECT_NEAR(glm::length(onGround.relativeVelocity), expected, 0.35f);
    ASSERT_FALSE(onGround.contacts.empty());
    EXPECT_NEAR(onGround.contacts[0].normal.y, -1.0f, 1e-3f) << "out of the ball, into the ground";
    EXPECT_NEAR(onGround.contacts[0].point.y, 0.5f, 0.05f);
    // The same contact from the other side: the normal changes sign, and the rigidbody is null
    // because the ground has none.
    const Collision& onBall = ballLog->collisions[0];
    EXPECT_EQ(onBall.rigidbody, nullptr);
    EXPECT_EQ(onBall.gameObject, ground);
    EXPECT_NEAR(onBall.contacts[0].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(b->transform().position().y, 1.0f, 0.02f) << "resting on the box";
}

// The ray starts at z = -1 and each distance is measured to the near face: zone at 2.5 gives 3.5,
// solid at 4.5 gives 5.5, far at 7.5 gives 8.5. No frame runs in this test, so queries have to
// find newly created colliders without a step.
TEST(Physics, RaycastsHonourTriggersMasksAndDistance) {
    engine::Engine e;
    box("solid", {0, 0, 5}, {1, 1, 1});
    box("zone", {0, 0, 3}, {1, 1, 1}, true);
    auto* far = ball("far", {0, 0, 8}, 0.5f, false);
    // Gives this ball a mask bit of its own, so the cases can select it alone with 1 << 8 or leave
    // it out with the complement.
    far->setLayer(8);
    struct Case {
        const char* name;
        float maxDistance;
        int mask;
        QueryTriggers triggers;
        const char* expected; // nullptr: no hit
        float distance;
    };
    const Case cases[] = {
        {"solid first when triggers are ignored", Physics::kInfinity, Physics::kAllLayers,
         QueryTriggers::Ignore, "solid", 5.5f},
        {"the trigger when they are wanted", Physics::kInfinity, Physics::kAllLayers, QueryTriggers::Collide,
         "zone", 3.5f},
        {"the global default meets triggers", Physics::kInfinity, Physics::kAllLayers,
         QueryTriggers::UseGlobal, "zone", 3.5f},
        {"a mask of layer 8 only", Physics::kInfinity, 1 << 8, QueryTriggers::Collide, "far", 8.5f},
        {"a mask without layer 8", Physics::kInfinity, ~(1 << 8), QueryTriggers::Ignore, "solid", 5.5f},
        {"a mask of an empty layer", Physics::kInfinity, 1 << 9, QueryTriggers::Collide, nullptr, 0},
        {"too short to reach the solid", 5.4f, Physics::kAllLayers, QueryTriggers::Ignore, nullptr, 0},
        {"just long enough", 5.6f, Physics::kAllLayers, QueryTriggers::Ignore, "solid", 5.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The direction has length 2 on purpose. Distances and the maximum are still in metres
        // along the ray: were they in multiples of the vector, the solid would be reported at 2.75
        // instead of 5.5.
        auto hit = Physics::raycast({0, 0, -1}, {0, 0, 2}, c.maxDistance, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->gameObject().name(), c.expected);
        EXPECT_EQ(hit->transform, &hit->collider->transform());
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit->point.z, -1 + c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    }
    // Hits are expected nearest first, although the objects were created in a different order:
    // solid, zone, far.
    auto all = Physics::raycastAll({0, 0, -1}, {0, 0, 1}, Physics::kInfinity, Physics::kAllLayers,
                                   QueryTriggers::Collide);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->gameObject().name(), "zone");
    EXPECT_EQ(all[1].collider->gameObject().name(), "solid");
    EXPECT_EQ(all[2].collider->gameObject().name(), "far");
    // Objects on the layer that rays skip unless asked.
    far->setLayer(Physics::kIgnoreRaycastLayer);
    // Uses the default mask and trigger setting. Zone and solid remain, so the defaults include
    // triggers but leave out the ignore-raycast layer.
    EXPECT_EQ(Physics::raycastAll({0, 0, -1}, {0, 0, 1}).size(), 2u);
}

// The ray leaves the surrounding sphere at z = 2, before it reaches the box at 4.5. Neither the
// start inside nor the way out may count as a hit.
TEST(Physics, RayStartingInsideAColliderDoesNotHitIt) {
    engine::Engine e;
    ball("around", {0, 0, 0}, 2.0f, false);
    box("ahead", {0, 0, 5}, {1, 1, 1});
    auto hit = Physics::raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->gameObject().name(), "ahead");
}

TEST(Physics, SwitchingKinematicAtRunTimeStopsAndRestartsTheFall) {
    engine::Engine e;
    auto* b = ball("ball", {0, 100, 0}, 0.5f);
    auto* body = b->getComponent<Rigidbody>();
    // Free fall for 0.2 s covers about 0.2 m, so the bound of 0.1 m is passed with room to spare.
    run(e, 10);
    EXPECT_LT(b->transform().position().y, 100 - 0.1f);
    body->setIsKinematic(true);
    run(e, 1);
    // Read one frame after the switch, so the comparison covers only steps in which the body was
    // already kinematic.
    const float held = b->transform().position().y;
    run(e, 20);
    EXPECT_FLOAT_EQ(b->transform().position().y, held);
    EXPECT_FLOAT_EQ(body->velocity().y, 0.0f);
    // Moved by code while kinematic, it stays where it is put.
    b->transform().setPosition({0, 50, 0});
    run(e, 5);
    EXPECT_FLOAT_EQ(b->transform().position().y, 50.0f);
    body->setIsKinematic(false);
    // From rest, 0.4 s of fall gives about 0.8 m and 3.9 m/s. The bound of 50 - 0.5 also shows
    // that the fall resumes from where the code put the ball, not from its old height.
    run(e, 20);
    EXPECT_LT(b->transform().position().y, 50 - 0.5f);
    EXPECT_LT(body->velocity().y, -2.0f);
}

TEST(Physics, ChangingASpheresRadiusChangesItsContacts) {
    engine::Engine e;
    // The near face of the gate is at x = 2.5. A sphere at the origin with radius 0.5 falls short
    // of it, and one with radius 3 reaches inside.
    auto* gate = box("gate", {3, 0, 0}, {1, 1, 1}, true);
    auto* gateLog = gate->addComponent<Recorder>();
    auto* b = ball("blast", {0, 0, 0}, 0.5f);
    b->getComponent<Rigidbody>()->setIsKinematic(true);
    auto* sphere = b->getComponent<SphereCollider>();
    run(e, 3);
    EXPECT_TRUE(gateLog->log.empty());
    // Confirms that the gate is present and can be found by a query, so the empty log above means
    // no contact rather than no collider.
    EXPECT_TRUE(Physics::overlapSphere({3, 0, 0}, 0.1f, Physics::kAllLayers, QueryTriggers::Collide).size() ==
                1u);
    sphere->setRadius(3.0f);
    run(e, 2);
    EXPECT_EQ(gateLog->count("enter blast"), 1);
    // The bounds are a diameter wide: 2 × 3 = 6.
    EXPECT_NEAR(sphere->bounds().size().x, 6.0f, 1e-4f);
    sphere->setRadius(0.5f);
    run(e, 2);
    EXPECT_EQ(gateLog->count("exit blast"), 1);
    // The object's scale scales the sphere too.
    b->transform().setLocalScale({6, 1, 1});
    run(e, 2);
    // A radius of 0.5 under an x scale of 6 reaches 3 m along x, past the face at 2.5, so a second
    // enter is due although the radius itself did not change.
    EXPECT_EQ(gateLog->count("enter blast"), 2);
}

TEST(Physics, DynamicBodiesWriteTheirPoseBackToTheTransform) {
    engine::Engine e;
    auto* car = GameObject::create("car");
    car->transform().setPosition({0, 10, 0});
    auto* body = car->addComponent<Rigidbody>();
    car->addComponent<BoxCollider>()->setSize({2, 1, 4});
    auto* wheel = GameObject::create("wheel", &car->transform());
    wheel->transform().setLocalPosition({1.5f, 0, 1.5f});
    wheel->addComponent<SphereCollider>()->setRadius(0.4f);
    body->setAngularVelocity({0, 2, 0});
    // With drag at zero the spin keeps its 2 rad/s, so half a second turns the car by 1 radian,
    // about 57.3 degrees.
    body->setAngularDrag(0);
    run(e, 25); // half a second
    const glm::vec3 p = car->transform().position();
    EXPECT_NEAR(p.y, 10 - 0.5f * 9.81f * 0.25f, 0.1f);
    // Exact equality on purpose: after a step the transform holds the body's own position, not an
    // approximation of it.
    EXPECT_EQ(p, body->position());
    EXPECT_NEAR(car->transform().eulerAngles().y, glm::degrees(1.0f), 1.0f);
    // The wheel is a child of the car's body: it rides along and answers for it.
    auto* wheelCollider = wheel->getComponent<SphereCollider>();
    // The wheel has no Rigidbody, so its collider belongs to the one found on its parent.
    EXPECT_EQ(wheelCollider->attachedRigidbody(), body);
    const glm::vec3 w = wheel->transform().position();
    // The wheel's centre is 1.5 m out while the car's box reaches only 1 m, so a ray straight down
    // through that centre meets the wheel first, 0.4 m above it.
    auto hit = Physics::raycast(w + glm::vec3(0, 5, 0), {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, wheelCollider);
    EXPECT_EQ(hit->rigidbody, body);
    EXPECT_NEAR(hit->point.y, w.y + 0.4f, 1e-3f);
}

TEST(Physics, DisabledAndInactiveCollidersAreNotHit) {
    engine::Engine e;
    auto* target = box("target", {0, 0, 5}, {1, 1, 1});
    auto* collider = target->getComponent<BoxCollider>();
    // Neither helper runs a frame, so each switch below has to show in the very next query.
    auto ray = [] { return Physics::raycast({0, 0, 0}, {0, 0, 1}).has_value(); };
    // The probe of radius 0.2 lies wholly inside the box, so containment counts as overlap even
    // though the surfaces do not touch.
    auto near = [] { return Physics::overlapSphere({0, 0, 5}, 0.2f).size(); };
    EXPECT_TRUE(ray());
    EXPECT_EQ(near(), 1u);
    collider->setEnabled(false);
    EXPECT_FALSE(ray());
    EXPECT_EQ(near(), 0u);
    collider->setEnabled(true);
    EXPECT_TRUE(ray());
    target->setActive(false);
    EXPECT_FALSE(ray());
    EXPECT_EQ(near(), 0u);
    target->setActive(true);
    EXPECT_TRUE(ray());
    // Moved by code between steps, the query sees the new place.
    target->transform().setPosition({0, 10, 5});
    EXPECT_FALSE(ray());
    engine::destroy(target);
    run(e, 1);
    // Aimed at y = 10, where the box last stood. The ray at y = 0 missed already, so it could not
    // show that the box is gone.
    EXPECT_FALSE(Physics::raycast({0, 10, 0}, {0, 0, 1}).has_value());
}

TEST(Physics, IgnoredLayersPassThroughEachOther) {
    engine::Engine e;
    auto* ground = box("ground", {0, 0, 0}, {10, 1, 10});
    ground->setLayer(9);
    auto* b = ball("ball", {0, 2, 0}, 0.5f);
    b->setLayer(8);
    Physics::ignoreLayerCollision(8, 9);
    // Asked with the layers swapped: ignoring is a property of the pair, not of the order of the
    // arguments.
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(9, 8));
    // In 1.2 s the ball falls about 7 m, far below the ground, whose top is at 0.5.
    run(e, 60);
    EXPECT_LT(b->transform().position().y, -1.0f);
    Physics::ignoreLayerCollision(8, 9, false);
    b->transform().setPosition({0, 2, 0});
    // Moving the transform does not clear the speed of nearly 12 m/s gained in the fall. Zeroing
    // it makes the second drop start from rest.
    b->getComponent<Rigidbody>()->setVelocity({0, 0, 0});
    run(e, 100);
    // The top of the ground at 0.5 plus the ball's radius of 0.5 gives the resting height.
    EXPECT_NEAR(b->transform().position().y, 1.0f, 0.02f);
}

TEST(Physics, TriggerOnAChildReportsToTheBodysObjectToo) {
    engine::Engine e;
    auto* player = GameObject::create("player");
    auto* body = player->addComponent<Rigidbody>();
    body->setIsKinematic(true);
    auto* playerLog = player->addComponent<Recorder>();
    auto* sensor = GameObject::create("sensor", &player->transform());
    auto* sensorCollider = sensor->addComponent<SphereCollider>();
    sensorCollider->setRadius(3);
    sensorCollider->setIsTrigger(true);
    auto* sensorLog = sensor->addComponent<Recorder>();
    // The crate has no body, so this pair can report only because the sensor belongs to the
    // player's kinematic one. Its near face at x = 1.5 is well within the sensor's radius of 3.
    box("crate", {2, 0, 0}, {1, 1, 1});
    run(e, 2);
    EXPECT_EQ(sensorLog->count("enter crate"), 1);
    EXPECT_EQ(playerLog->count("enter crate"), 1);
    // Moving the kinematic player away carries the sensor with it.
    player->transform().setPosition({50, 0, 0});
    run(e, 2);
    EXPECT_EQ(sensorLog->count("exit crate"), 1);
    // A disabled behaviour hears nothing.
    sensorLog->setEnabled(false);
    player->transform().setPosition({0, 0, 0});
    run(e, 2);
    EXPECT_EQ(sensorLog->count("enter crate"), 1);
    // The second enter on the player proves that the contact did happen again, so the unchanged
    // count on the sensor comes from its disabled recorder.
    EXPECT_EQ(playerLog->count("enter crate"), 2);
}

// Sixty moves of 0.1 m take the pusher from -3 to 3, at 0.1 / 0.02 = 5 m/s. Its front face ends at
// 3.5, so a crate that had been passed through would still be near 0.
TEST(Physics, KinematicMovePositionPushesDynamicBodies) {
    engine::Engine e;
    box("ground", {0, -0.5f, 0}, {40, 1, 40});
    auto* pusher = box("pusher", {-3, 1, 0}, {1, 2, 2});
    auto* pusherBody = pusher->addComponent<Rigidbody>();
    pusherBody->setIsKinematic(true);
    auto* crate = box("crate", {0, 0.5f, 0}, {1, 1, 1});
    crate->addComponent<Rigidbody>();
    for (int i = 0; i < 60; ++i) {
        // The target is built from the transform, which the previous frame has already updated, so
        // each call must be followed by a frame or the moves would not add up.
        pusherBody->movePosition(pusher->transform().position() + glm::vec3(0.1f, 0, 0));
        e.frame(kStep);
    }
    EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-3f);
    EXPECT_GT(crate->transform().position().x, 3.4f) << "pushed ahead of the pusher";
}

TEST(Physics, MeshAndCapsuleCollidersStopBodies) {
    engine::Engine e;
    auto* ramp = GameObject::create("floor");
    // Two triangles make a 10 m square at y = 0. The indices wind so that the cross product of the
    // edges from the first corner points up; swapping two indices would turn that side of the
    // floor downwards.
    ramp->addComponent<engine::MeshCollider>()->setMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
                                                        {0, 2, 1, 0, 3, 2});
    auto* man = GameObject::create("man");
    man->transform().setPosition({0, 3, 0});
    auto* capsule = man->addComponent<engine::CapsuleCollider>();
    // The height includes both round ends, so half of it, 1 m, is both the resting height of the
    // centre and the distance down to the lowest point of the bounds.
    capsule->setHeight(2);
    capsule->setRadius(0.3f);
    auto* body = man->addComponent<Rigidbody>();
    // A capsule standing on its round end could topple, and then its centre would come to rest
    // near the radius of 0.3 instead of 1.
    body->setConstraints(engine::RigidbodyConstraints::FreezeRotation);
    run(e, 150);
    EXPECT_NEAR(man->transform().position().y, 1.0f, 0.03f);
    EXPECT_NEAR(capsule->bounds().size().y, 2.0f, 1e-4f);
    EXPECT_NEAR(capsule->bounds().min().y, man->transform().position().y - 1, 1e-4f);
    // One metre to the side in x and z clears the capsule's radius of 0.3, so the ray meets the
    // floor itself.
    auto hit = Physics::raycast({1, 5, 1}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->gameObject().name(), "floor");
    EXPECT_NEAR(hit->distance, 5.0f, 1e-3f);
}

TEST(Physics, ForceModesChangeVelocityAsTheyShould) {
    engine::Engine e;
    // Without gravity the pushes are the only source of motion.
    Physics::setGravity({0, 0, 0});
    struct Case {
        engine::ForceMode mode;
        // With the step of 0.02 s the four results are 0.04, 0.08, 2 and 4 m/s. Force and
        // Acceleration scale with the step; Force and Impulse divide by the mass. Each mode has
        // its own value, so mixing up two of them cannot pass.
        float expectedVx; // after one step, mass 2, push of 4 along x
    };
    const Case cases[] = {{engine::ForceMode::Force, 4 / 2.0f * kStep},
                          {engine::ForceMode::Acceleration, 4 * kStep},
                          {engine::ForceMode::Impulse, 4 / 2.0f},
                          {engine::ForceMode::VelocityChange, 4}};
    std::vector<Rigidbody*> bodies;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The spacing of 5 m keeps balls of radius 0.5 from touching, even when the fastest moves
        // 0.08 m in the measured step.
        auto* go = ball("b" + std::to_string(i), {static_cast<float>(i) * 5, 0, 0}, 0.5f);
        auto* rb = go->getComponent<Rigidbody>();
        rb->setMass(2);
        bodies.push_back(rb);
    }
    run(e, 1);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        bodies[i]->addForce({4, 0, 0}, cases[i].mode);
    run(e, 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(bodies[i]->velocity().x, cases[i].expectedVx, 1e-4f);
    }
}

TEST(Physics, ConsoleReadsBodyAndColliderFields) {
    engine::Engine e;
    auto* b = ball("ball", {0, 0, 0}, 0.5f);
    auto& reg = engine::Registry::instance();
    const auto* rbClass = reg.find("Rigidbody");
    const auto* sphereClass = reg.find("SphereCollider");
    ASSERT_TRUE(rbClass && sphereClass);
    for (const char* name : {"velocity", "angularVelocity", "isKinematic", "mass", "useGravity"})
        EXPECT_NE(rbClass->findField(name), nullptr) << name;
    for (const char* name : {"enabled", "isTrigger", "radius", "center"})
        EXPECT_NE(sphereClass->findField(name), nullptr) << name;
    auto* sphere = b->getComponent<SphereCollider>();
    // Writes through the registry and then reads through the ordinary getter, so the field must
    // act on the live component and not on a copy.
    sphereClass->findField("radius")->set(sphereClass->fromObject(sphere), engine::Value(2.5f));
    EXPECT_FLOAT_EQ(sphere->radius(), 2.5f);
    ASSERT_NE(reg.find("BoxCollider"), nullptr);
    EXPECT_NE(reg.find("BoxCollider")->findField("size"), nullptr);
}

TEST(Physics, QueriesBetweenStepsSeeEveryWayAColliderMoves) {
    // root -> holder -> target (a 1 m box 5 m ahead); `other` is a bare object off to the side.
    enum class Body { None, OnTarget, OnHolder };
    struct Scene {
        GameObject *root, *holder, *target, *other;
    };
    struct Case {
        const char* name;
        Body body;
        // A plain function pointer, so the lambdas below capture nothing and reach the objects
        // only through the Scene passed in.
        void (*move)(Scene&);
        float hitX;  // where a ray along +z meets the box after the move
        float missX; // where it no longer does
    };
    const Case cases[] = {
        {"its own transform", Body::None,
         [](Scene& s) {
             s.target->transform().setPosition({3, 0, 5});
         },
         3, 0},
        {"its parent", Body::None,
         [](Scene& s) {
             s.holder->transform().setPosition({3, 0, 0});
         },
         3, 0},
        {"its grandparent", Body::None,
         [](Scene& s) {
             s.root->transform().setPosition({3, 0, 0});
         },
         3, 0},
        {"a parent's scale", Body::None,
         [](Scene& s) {
             // Scaled by 4 in x, the box spans -2 to 2. The probe at 1.5 would miss the unscaled
             // box, which ends at 0.5, so it shows that the scale was taken in.
             s.holder->transform().setLocalScale({4, 1, 1});
         },
         1.5f, -3},
        {"a new parent that then moves", Body::None,
         [](Scene& s) {
             // Reparenting keeps the world position, so the box stays at x = 0 under a parent at
             // 10. Moving that parent to 13 then carries it to 3.
             s.target->transform().setParent(&s.other->transform());
             Physics::raycast({0, 0, -1}, {0, 0, 1}); // the world takes the new parent in
             s.other->transform().setPosition({13, 0, 0});
         },
         3, 0},
        {"its old parent, which no longer carries it", Body::None,
         [](Scene& s) {
             s.target->transform().setParent(&s.other->transform());
             // Moves the parent the box has just left. A world that still followed the old link
             // would find the box at 3, so here the hit and miss positions are the other way
             // round.
             s.holder->transform().setPosition({3, 0, 0});
         },
         0, 3},
        {"a new parent, after the old one is gone", Body::None,
         [](Scene& s) {
             s.target->transform().setParent(&s.other->transform());
             engine::destroy(s.holder);
             // The frame lets the deferred destruction happen before the new parent moves. The
             // engine is reached through current() because a lambda without captures cannot use
             // the local one.
             engine::Engine::current().frame(kStep);
             s.other->transform().setPosition({13, 0, 0});
         },
         3, 0},
        {"its place on the body it rides", Body::OnHolder,
         [](Scene& s) {
             s.target->transform().setLocalPosition({3, 0, 5});
         },
         3, 0},
        {"the body it rides, moved by code", Body::OnHolder,
         [](Scene& s) {
             s.holder->transform().setPosition({3, 0, 0});
         },
         3, 0},
        {"its kinematic body's movePosition", Body::OnTarget,
         [](Scene& s) {
             // The query made before the next step must already find the box at the target
             // position, although movePosition is a request for the coming step.
             s.target->getComponent<Rigidbody>()->movePosition({3, 0, 5});
         },
         3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine e;
        Scene s;
        s.root = GameObject::create("root");
        s.holder = GameObject::create("holder", &s.root->transform());
        s.other = GameObject::create("other");
        s.other->transform().setPosition({10, 0, 0});
        s.target = box("target", {0, 0, 5}, {1, 1, 1});
        // Root and holder are both at the origin, so the box keeps its place at (0, 0, 5) under
        // the new parent.
        s.target->transform().setParent(&s.holder->transform());
        if (c.body != Body::None) {
            auto* carrier = c.body == Body::OnTarget ? s.target : s.holder;
            // Kinematic, so gravity cannot shift the box and only the move under test changes its
            // place.
            carrier->addComponent<Rigidbody>()->setIsKinematic(true);
        }
        auto hitsAt = [](float x) {
            auto hit = Physics::raycast({x, 0, -1}, {0, 0, 1}, 20);
            return hit && hit->collider->gameObject().name() == "target";
        };
        // Lets the world take in the starting poses first. Otherwise the later query might simply
        // be reading the scene for the first time, and a missed update would go unnoticed.
        run(e, 2);
        ASSERT_TRUE(hitsAt(0));
        c.move(s);
        EXPECT_TRUE(hitsAt(c.hitX)) << "before the next step";
        EXPECT_FALSE(hitsAt(c.missX)) << "before the next step";
        // Checked again after steps, because a step could undo the move by writing an old body
        // pose back to the transform.
        run(e, 2);
        EXPECT_TRUE(hitsAt(c.hitX)) << "after steps";
        EXPECT_FALSE(hitsAt(c.missX)) << "after steps";
    }
}

TEST(Physics, CenterOffsetsEachKindOfColliderInItsObjectsSpace) {
    // A 1 m box, a 0.5 m ball, a 2 m capsule of radius 0.3 and a 2 m square of floor, each about its origin.
    auto make = [](const std::string& cls, GameObject& go) -> Collider* {
        if (cls == "BoxCollider") return go.addComponent<BoxCollider>();
        if (cls == "SphereCollider") return go.addComponent<SphereCollider>();
        if (cls == "CapsuleCollider") {
            auto* c = go.addComponent<engine::CapsuleCollider>();
            c->setRadius(0.3f);
            c->setHeight(2);
            return c;
        }
        // Every other class name ends up here, so a new kind of collider in the table needs its
        // own branch above.
        auto* c = go.addComponent<engine::MeshCollider>();
        c->setMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
        return c;
    };
    struct Case {
        const char* cls;
        glm::vec3 center;
        float scale;
        // A yaw of 90 degrees turns +z into +x, which is why the offset (0, 0, 3) puts the second
        // box at (3, 0, 0).
        float yaw;             // degrees, of the object
        glm::vec3 worldCenter; // where the volume's bounds are centred
        glm::vec3 rayFrom;     // straight down from here meets the volume...
        // Five minus the height of the top surface. The scaled sphere has radius 1, giving 4; the
        // scaled capsule has its centre at 2 and half its height is 2, so its top is at 4, giving
        // 1.
        float distance;        // ...after this far
        float uncentered;      // ...or this far, with the centre back at zero (0: misses)
    };
    const Case cases[] = {
        {"BoxCollider", {0, 0, 3}, 1, 0, {0, 0, 3}, {0, 5, 3}, 4.5f, 0},
        {"BoxCollider", {0, 0, 3}, 1, 90, {3, 0, 0}, {3, 5, 0}, 4.5f, 0},
        {"SphereCollider", {2, 0, 0}, 2, 0, {4, 0, 0}, {4, 5, 0}, 4.0f, 0},
        {"CapsuleCollider", {0, 1, 0}, 1, 0, {0, 1, 0}, {0, 5, 0}, 3.0f, 4.0f},
        {"CapsuleCollider", {0, 1, 0}, 2, 0, {0, 2, 0}, {0, 5, 0}, 1.0f, 3.0f},
        {"MeshCollider", {0, 1, 0}, 1, 0, {0, 1, 0}, {0, 5, 0}, 4.0f, 5.0f},
    };
    auto& reg = engine::Registry::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " scale " + std::to_string(c.scale) + " yaw " +
                     std::to_string(c.yaw));
        engine::Engine e;
        auto* go = GameObject::create("volume");
        go->transform().setLocalScale(glm::vec3(c.scale));
        go->transform().setEulerAngles({0, c.yaw, 0});
        Collider* collider = make(c.cls, *go);
        // Through the registered field, as the command language reaches it.
        const auto* cls = reg.find(c.cls);
        ASSERT_NE(cls, nullptr);
        const auto* field = cls->findField("center");
        ASSERT_NE(field, nullptr);
        // The object is passed through the class's own fromObject because the field belongs to the
        // concrete collider class, while the test holds only a base pointer.
        field->set(cls->fromObject(collider), engine::Value(c.center));
        EXPECT_EQ(collider->center(), c.center);
        EXPECT_EQ(field->get(cls->fromObject(collider)).toString(), engine::Value(c.center).toString());
        run(e, 1);
        const glm::vec3 bc = collider->bounds().center;
        EXPECT_NEAR(glm::length(bc - c.worldCenter), 0.0f, 1e-4f) << bc.x << " " << bc.y << " " << bc.z;
        // Used before and after the centre is reset with no frame in between, so the second call
        // shows that a changed centre reaches queries at once.
        auto ray = [&] { return Physics::raycast(c.rayFrom, {0, -1, 0}, 20); };
        auto hit = ray();
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, collider);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        collider->setCenter(glm::vec3(0.0f));
        hit = ray();
        // Zero is a marker here, not a distance. Without this early exit the assertion below would
        // fail for the volumes that the ray is meant to miss.
        if (c.uncentered == 0) {
            EXPECT_FALSE(hit.has_value()) << "the volume went back to the object's origin";
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->distance, c.uncentered, 1e-3f);
    }
}

TEST(Physics, AStepCutIntoPiecesKeepsFallsAndKinematicSpeedsAndStopsFastBodiesShallower) {
    // How deep a box thrown down at the ground goes, with the steps whole or cut into `pieces`.
    auto deepest = [](int pieces) {
        engine::Engine e;
        box("ground", {0, -0.5f, 0}, {40, 1, 40});
        auto* crate = box("crate", {0, 0.6f, 0}, {0.5f, 0.5f, 0.5f});
        auto* body = crate->addComponent<Rigidbody>();
        body->setVelocity({0, -8, 0});
        float low = 1e9f;
        for (int i = 0; i < 30; ++i) {
            // Repeated every frame because a request lasts for one step only; asked once, it would
            // leave all later steps whole.
            engine::PhysicsWorld::get().requestSubsteps(pieces);
            e.frame(kStep);
            low = std::min(low, crate->transform().position().y - 0.25f);
        }
        return low;
    };
    const float whole = deepest(1), cut = deepest(4);
    EXPECT_LT(whole, -0.08f) << "a whole step: well into the ground before the contact is seen";
    EXPECT_GT(cut, -0.045f);

    engine::Engine e;
    auto& world = engine::PhysicsWorld::get();
    auto* falling = ball("falling", {0, 10, 0}, 0.2f);
    auto* pusher = box("pusher", {-30, 1, 0}, {1, 1, 1});
    auto* pusherBody = pusher->addComponent<Rigidbody>();
    pusherBody->setIsKinematic(true);
    // The first frame gives the ball a measured position and speed to start from, so the distance
    // over the next second is that speed × 1 s + ½ × 9.81 × 1² = speed + 4.905.
    run(e, 1);
    const float fromY = falling->transform().position().y;
    const float fromSpeed = -falling->getComponent<Rigidbody>()->velocity().y;
    for (int i = 0; i < 50; ++i) {
        world.requestSubsteps(2);
        world.requestSubsteps(5); // the most asked for is what the step gets
        EXPECT_EQ(world.requestedSubsteps(), 5);
        pusherBody->movePosition(pusher->transform().position() + glm::vec3(0.1f, 0, 0));
        e.frame(kStep);
        EXPECT_EQ(world.requestedSubsteps(), 1) << "for one step only";
    }
    // A second of free fall, and a kinematic body's speed from how far the whole step moved it.
    EXPECT_NEAR(fromY - falling->transform().position().y, fromSpeed + 4.905f, 0.05f);
    // 0.1 m over the whole step of 0.02 s is 5 m/s. Set against a single piece of 0.004 s, the
    // same move would read as 25.
    EXPECT_NEAR(pusherBody->velocity().x, 5.0f, 0.05f);
    world.requestSubsteps(1000);
    // Larger requests are cut down to the limit rather than refused.
    EXPECT_EQ(world.requestedSubsteps(), engine::PhysicsWorld::kMaxSubsteps);
}
