/*
 * Checks hinge and cone-twist joints, and a body's sleep thresholds, by running real engine frames
 * and measuring what the bodies do. The tests build their bodies with shared helpers, set up the
 * joint before the first frame, then step an engine local to the test and compare angles, anchor
 * positions or the joint's simulated state with the expected ones. An engine is created before any
 * object, since objects and scene loads are made without naming one. Changes such as a scene load,
 * a destroyed object or a switched kinematic flag are checked only after at least one further
 * frame.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

using engine::BoxCollider;
using engine::ConeTwistJoint;
using engine::GameObject;
using engine::HingeJoint;
using engine::Rigidbody;

namespace {

// Seconds handed to each frame, so 50 frames make one second and the 150-frame loops run for
// three.
constexpr float kStep = 0.02f;

// Makes a box whose transform sits at its centre, so its ends lie half of `size` away. The
// collider goes on before the body, and a kinematic block serves as a fixed support that gravity
// does not move.
GameObject* block(const char* name, glm::vec3 pos, glm::vec3 size, bool kinematic) {
    auto* go = GameObject::create(name);
    go->transform().setPosition(pos);
    go->addComponent<BoxCollider>()->setSize(size);
    auto* body = go->addComponent<Rigidbody>();
    body->setIsKinematic(kinematic);
    return go;
}

// Counts contacts beginning, not steps spent touching, so a test can tell only whether the pair
// ever collided.
struct HitCounter : engine::Behaviour {
    int hits = 0;
    void OnCollisionEnter(const engine::Collision&) override { ++hits; }
};

// A rod hanging from a fixed block by its top end, the joint at the block's underside.
struct Pendulum {
    GameObject* top;
    GameObject* rod;
};

// The numbers have to agree: the top block's underside is at 3 - 0.1 = 2.9 and the rod's upper end
// at 2.4 + 0.5 = 2.9. An anchor at the rod's local (0, 0.5, 0) therefore starts with no gap to
// close. No joint is added here; each caller adds the kind it tests.
Pendulum pendulum() {
    Pendulum p;
    p.top = block("top", {0, 3, 0}, {0.4f, 0.2f, 0.4f}, true);
    p.rod = block("rod", {0, 2.4f, 0}, {0.1f, 1.0f, 0.1f}, false);
    return p;
}

// Angle in degrees between the rod's own down direction and the world's, without a sign: 0
// hanging, 90 level. The clamp matters because rounding can push the cosine just past 1, where
// acos gives NaN.
float swingFromDown(const Rigidbody& rod) {
    const glm::vec3 along = rod.rotation() * glm::vec3(0, -1, 0);
    return glm::degrees(std::acos(std::clamp(-along.y, -1.0f, 1.0f)));
}

// A chain of three hinged rods under a fixed block, built inside a scene build (the bodies and joints all
// come in together once it is done).
void buildChain() {
    Pendulum p = pendulum();
    GameObject* above = p.top;
    for (int i = 0; i < 3; ++i) {
        // The first rod comes from the pendulum; the next two are centred at 1.4 and 0.4, each one
        // rod length lower, so every upper end meets the lower end above it.
        GameObject* rod =
            i == 0 ? p.rod
                   : block("rod", {0, 2.4f - 1.0f * static_cast<float>(i), 0}, {0.1f, 1.0f, 0.1f}, false);
        auto* hinge = rod->addComponent<HingeJoint>();
        hinge->setConnectedBody(above->getComponent<Rigidbody>());
        hinge->setAnchor({0, 0.5f, 0});
        hinge->setAxis({1, 0, 0});
        hinge->setUseLimits(false);
        above = rod;
    }
    // After the loop `above` is the lowest rod. Its push along Z is across the X hinge axes, so it
    // sets the chain swinging instead of straining the hinges.
    above->getComponent<Rigidbody>()->setVelocity({0, 0, 3});
}

const engine::SceneRegistration chainScene({"JointChain"}, buildChain);
// Builds nothing, so loading it leaves a world in which any surviving hinge must be a leftover.
const engine::SceneRegistration emptyScene({"JointChainGone"}, [] {});

} // namespace

TEST(Joints, AChainBuiltWithASceneHoldsAndGoesWithIt) {
    engine::Engine e;
    engine::SceneManager::load("JointChain");
    // Lets the requested scene come in before the loop starts asking its hinges for their state.
    e.frame(kStep);
    for (int i = 0; i < 60; ++i) {
        e.frame(kStep);
        for (auto* hinge : e.findObjectsOfType<HingeJoint>()) {
            ASSERT_TRUE(hinge->isSimulated());
            // Both anchors are local to their own body, so they can be compared only once each is
            // taken to world space; a joint that holds keeps the two points together.
            const glm::vec3 mine = hinge->transform().transformPoint(hinge->anchor());
            const glm::vec3 theirs =
                hinge->connectedBody()->transform().transformPoint(hinge->connectedAnchor());
            EXPECT_LT(glm::distance(mine, theirs), 0.02f) << "step " << i;
        }
    }
    // Also shows that the loop above had hinges to check, as it would pass on an empty list.
    ASSERT_EQ(e.findObjectsOfType<HingeJoint>().size(), 3u);
    // Unloading mid-swing, and loading the chain again over the old world.
    engine::SceneManager::load("JointChainGone");
    e.frame(kStep);
    EXPECT_TRUE(e.findObjectsOfType<HingeJoint>().empty());
    engine::SceneManager::load("JointChain");
    for (int i = 0; i < 20; ++i)
        e.frame(kStep);
    for (auto* hinge : e.findObjectsOfType<HingeJoint>())
        EXPECT_TRUE(hinge->isSimulated());
}

// With no connected body the hinge holds to a fixed point in the world: the rod's upper end, at 2
// + 0.5 = 2.5. That point must stay put, and the centre must stay in the plane z = 0.
TEST(Joints, AHingeToTheWorldKeepsItsAnchorAndTurnsAboutItsAxisAlone) {
    engine::Engine e;
    auto* rod = block("rod", {0, 2, 0}, {0.1f, 1.0f, 0.1f}, false);
    auto* hinge = rod->addComponent<HingeJoint>();
    hinge->setAnchor({0, 0.5f, 0}); // the top end
    hinge->setAxis({0, 0, 1});
    hinge->setUseLimits(false);
    auto* body = rod->getComponent<Rigidbody>();
    body->setVelocity({2, 0, 0.5f}); // also along the axis: the hinge takes that out
    float widest = 0;
    for (int i = 0; i < 150; ++i) {
        e.frame(kStep);
        ASSERT_TRUE(hinge->isSimulated());
        const glm::vec3 top = rod->transform().transformPoint({0, 0.5f, 0});
        EXPECT_LT(glm::distance(top, glm::vec3(0, 2.5f, 0)), 0.01f) << "step " << i;
        EXPECT_LT(std::abs(rod->transform().position().z), 0.01f) << "step " << i;
        // The rod swings to both sides, so the size of the angle is kept whatever its sign.
        widest = std::max(widest, std::abs(hinge->angle()));
    }
    EXPECT_GT(widest, 20.0f) << "the rod swings";
}

// Drives the rod against both limits in turn. The uneven ranges would expose swapped or mirrored
// limits: with -30..10, a positive torque has to stop near 10, not 30.
TEST(Joints, AHingeStaysWithinItsLimitsAndTheirSignIsTheAxisTurn) {
    struct Case {
        float lower, upper;
    };
    for (Case c : {Case{0, 90}, Case{-30, 10}, Case{-100, 0}}) {
        SCOPED_TRACE(testing::Message() << c.lower << ".." << c.upper);
        engine::Engine e;
        Pendulum p = pendulum();
        auto* hinge = p.rod->addComponent<HingeJoint>();
        hinge->setConnectedBody(p.top->getComponent<Rigidbody>());
        hinge->setAnchor({0, 0.5f, 0});
        hinge->setAxis({1, 0, 0});
        hinge->setLowerLimit(c.lower);
        hinge->setUpperLimit(c.upper);
        auto* body = p.rod->getComponent<Rigidbody>();
        // Without gravity the applied torque alone turns the rod, so it can be held against a
        // limit at any angle.
        body->setUseGravity(false);
        // Start beyond any possible angle, so the first reading replaces both.
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i < 300; ++i) {
            // Turned hard one way, then the other, about +X: the angle follows the turn's sign.
            const float way = i < 150 ? 1.0f : -1.0f;
            body->addTorque({way * 2.0f, 0, 0});
            e.frame(kStep);
            const float a = hinge->angle();
            low = std::min(low, a);
            high = std::max(high, a);
            // A limit stops the turn in the step that crosses it: what it let through is less than a step's
            // turn.
            ASSERT_GE(a, c.lower - 5.0f) << "step " << i;
            ASSERT_LE(a, c.upper + 5.0f) << "step " << i;
            // The last step of the positive push, when the rod must be resting on the upper limit,
            // not merely have touched it earlier.
            if (i == 149) {
                EXPECT_NEAR(a, c.upper, 3.0f);
            }
        }
        EXPECT_NEAR(low, c.lower, 3.0f);
        EXPECT_NEAR(high, c.upper, 3.0f);
    }
}

TEST(Joints, AConeTwistSwingsFurtherTowardsItsSecondaryAxisThanAcross) {
    // Swing 1 is towards the secondary axis (+Z here), swing 2 across it (towards axis × secondary).
    struct Case {
        glm::vec3 push;
        float span;
    };
    // Axis × secondary is (0, -1, 0) × (0, 0, 1) = (-1, 0, 0), so a push along X tests the 15
    // degree span and one along Z the 50 degree span.
    for (Case c : {Case{{0, 0, 1}, 50.0f}, Case{{1, 0, 0}, 15.0f}}) {
        SCOPED_TRACE(testing::Message() << c.push.x << "," << c.push.z);
        engine::Engine e;
        Pendulum p = pendulum();
        auto* cone = p.rod->addComponent<ConeTwistJoint>();
        cone->setConnectedBody(p.top->getComponent<Rigidbody>());
        cone->setAnchor({0, 0.5f, 0});
        cone->setAxis({0, -1, 0});
        cone->setSecondaryAxis({0, 0, 1});
        cone->setSwingSpan1(50);
        cone->setSwingSpan2(15);
        cone->setTwistSpan(20);
        auto* body = p.rod->getComponent<Rigidbody>();
        float widest = 0;
        for (int i = 0; i < 100; ++i) {
            // The push acts at the rod's lower end, whose world position is worked out anew each
            // step as the rod swings.
            body->addForceAtPosition(c.push * 15.0f, p.rod->transform().transformPoint({0, -0.5f, 0}));
            e.frame(kStep);
            widest = std::max(widest, swingFromDown(*body));
            const glm::vec3 top = p.rod->transform().transformPoint({0, 0.5f, 0});
            ASSERT_LT(glm::distance(top, glm::vec3(0, 2.9f, 0)), 0.02f) << "step " << i;
        }
        EXPECT_NEAR(widest, c.span, 4.0f);
    }
}

TEST(Joints, JoinedBodiesPassThroughEachOtherUnlessCollisionIsEnabled) {
    for (bool collide : {false, true}) {
        SCOPED_TRACE(collide);
        engine::Engine e;
        Pendulum p = pendulum();
        // The rod starts inside the block it hangs from.
        p.rod->transform().setPosition({0, 2.8f, 0});
        auto* counter = p.rod->addComponent<HitCounter>();
        auto* hinge = p.rod->addComponent<HingeJoint>();
        hinge->setConnectedBody(p.top->getComponent<Rigidbody>());
        hinge->setAxis({1, 0, 0});
        // The rod now spans 2.3 to 3.3 in height and the block 2.9 to 3.1, so they overlap from
        // the start and only this flag decides whether a contact is reported.
        hinge->setEnableCollision(collide);
        for (int i = 0; i < 20; ++i)
            e.frame(kStep);
        EXPECT_EQ(counter->hits > 0, collide);
    }
}

TEST(Joints, RemovingEitherBodyOrTheJointInAnyOrderIsSafe) {
    enum class Gone { Joint, OwnObject, ConnectedObject, ConnectedBodyOnly, OwnBodyDisabled, Everything };
    for (Gone gone : {Gone::Joint, Gone::OwnObject, Gone::ConnectedObject, Gone::ConnectedBodyOnly,
                      Gone::OwnBodyDisabled, Gone::Everything}) {
        SCOPED_TRACE(static_cast<int>(gone));
        engine::Engine e;
        Pendulum p = pendulum();
        // The upper body is made dynamic but weightless: it stays up by itself, yet the hanging
        // rod can drag it along.
        p.top->getComponent<Rigidbody>()->setIsKinematic(false);
        p.top->getComponent<Rigidbody>()->setUseGravity(false);
        auto* hinge = p.rod->addComponent<HingeJoint>();
        hinge->setConnectedBody(p.top->getComponent<Rigidbody>());
        hinge->setAnchor({0, 0.5f, 0});
        hinge->setAxis({1, 0, 0});
        // Some cases destroy the hinge, which leaves the raw pointer dangling; later checks that
        // cover all cases go through this reference and test it for null.
        engine::Ref<HingeJoint> joint(hinge);
        for (int i = 0; i < 5; ++i)
            e.frame(kStep);
        ASSERT_TRUE(hinge->isSimulated());
        switch (gone) {
        case Gone::Joint:
            engine::destroy(hinge);
            break;
        case Gone::OwnObject:
            engine::destroy(p.rod);
            break;
        case Gone::ConnectedObject:
            engine::destroy(p.top);
            break;
        case Gone::ConnectedBodyOnly:
            // The object and its collider remain; only the body the hinge refers to goes.
            engine::destroy(p.top->getComponent<Rigidbody>());
            break;
        case Gone::OwnBodyDisabled:
            p.rod->getComponent<BoxCollider>()->setEnabled(false);
            p.rod->setActive(false);
            break;
        case Gone::Everything:
            engine::destroy(p.top);
            engine::destroy(p.rod);
            break;
        }
        for (int i = 0; i < 30; ++i)
            e.frame(kStep);
        if (HingeJoint* j = joint.get()) {
            EXPECT_FALSE(j->isSimulated());
            if (gone == Gone::ConnectedObject || gone == Gone::ConnectedBodyOnly) {
                // Without the body it hung from, the rod falls.
                EXPECT_LT(p.rod->transform().position().y, 1.5f);
            }
        }
        if (gone == Gone::OwnBodyDisabled) {
            // Back in the world, the joint holds again where it was set up.
            p.rod->setActive(true);
            p.rod->getComponent<BoxCollider>()->setEnabled(true);
            p.rod->transform().setPosition({0, 2.4f, 0});
            for (int i = 0; i < 30; ++i)
                e.frame(kStep);
            EXPECT_TRUE(hinge->isSimulated());
            const glm::vec3 top = p.rod->transform().transformPoint({0, 0.5f, 0});
            // The upper body may have moved by now, so the rod's end is compared with that body's
            // present underside, 0.1 below its centre, not with the height 2.9.
            const glm::vec3 under = p.top->transform().transformPoint({0, -0.1f, 0});
            EXPECT_LT(glm::distance(top, under), 0.03f);
        }
    }
}

// Two kinematic bodies give a joint nothing to move, so it stays out of the simulation although
// both ends exist. One frame after the rod turns dynamic it must take part, without being set up
// again.
TEST(Joints, AJointBetweenKinematicBodiesRestsUntilOneTurnsDynamic) {
    engine::Engine e;
    Pendulum p = pendulum();
    auto* body = p.rod->getComponent<Rigidbody>();
    body->setIsKinematic(true);
    auto* cone = p.rod->addComponent<ConeTwistJoint>();
    cone->setConnectedBody(p.top->getComponent<Rigidbody>());
    cone->setAnchor({0, 0.5f, 0});
    e.frame(kStep);
    EXPECT_FALSE(cone->isSimulated());
    body->setIsKinematic(false);
    e.frame(kStep);
    EXPECT_TRUE(cone->isSimulated());
}

// The body drifts at a steady 0.5 m/s: above a threshold of 0.3 it must stay awake, below 0.8 it
// must sleep. Gravity is off because falling would soon carry it past either threshold.
TEST(Joints, ABodyFallsAsleepOnlyUnderItsOwnSleepingSpeeds) {
    struct Case {
        float linear;
        bool asleep;
    };
    for (Case c : {Case{0.3f, false}, Case{0.8f, true}}) {
        SCOPED_TRACE(c.linear);
        engine::Engine e;
        auto* drifter = block("drifter", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
        auto* body = drifter->getComponent<Rigidbody>();
        body->setUseGravity(false);
        body->setSleepThresholds(c.linear, 1.0f);
        body->setVelocity({0.5f, 0, 0}); // slow enough for Bullet's own 0.8 m/s
        // Three seconds, longer than the two for which Bullet by default wants a body to stay slow
        // before it sleeps.
        for (int i = 0; i < 150; ++i)
            e.frame(kStep);
        EXPECT_EQ(body->isSleeping(), c.asleep);
    }
}
