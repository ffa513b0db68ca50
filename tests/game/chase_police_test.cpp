// The police driver on a real car controller in a small Bullet world with a real Detour mesh: its six
// rays against real colliders, how it mixes them with the route, its throttle, brake and steering into
// the controller, a missing target, and a drive round a wall to a target behind it.
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "game/vehicles/ChasePolice.h"
#include "tests/packages/VehicleWorld.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <string>

namespace {

using game::AIType;
using game::ChasePolice;
using vehicle_test::CarController;
using vehicle_test::GameObject;
using vehicle_test::vec3;

GameObject* box(vec3 centre, vec3 size, float yawDegrees = 0.0f, const std::string& name = "Obstacle") {
    GameObject* o = GameObject::create(name);
    o->transform().setPosition(centre);
    o->transform().setEulerAngles({0.0f, yawDegrees, 0.0f});
    o->addComponent<engine::BoxCollider>()->setSize(size);
    return o;
}

class ChasePoliceTest : public vehicle_test::VehicleWorld {
protected:
    void SetUp() override {
        VehicleWorld::SetUp();
        engine::NavMesh::current().setCacheFolder({});
    }
    // A police car at the origin facing +z, and its driver; `target` may be left out.
    ChasePolice* police(GameObject* target, AIType type = AIType::ChasePlayer) {
        car = vehicle_test::makeCar(packages::CarSpec::police(), vec3(0.0f), 0.0f, "Police");
        chase = car->gameObject().addComponent<ChasePolice>();
        chase->_AIType = type;
        if (target) chase->targetChase = &target->transform();
        return chase;
    }
    // A floor the navigator stands on, with `wall` (a solid box) cut out of it.
    void navFloor(float size, const GameObject* wall = nullptr) {
        engine::NavMeshInput in;
        in.addQuad({0.0f, 0.0f, 0.0f}, {size, size});
        if (wall) {
            const auto* b = wall->getComponent<engine::BoxCollider>();
            in.addBox(wall->transform().position(), b->size(), wall->transform().rotation());
        }
        in.settings.tileSize = 32;
        ASSERT_TRUE(engine::NavMesh::current().build(in).built);
    }
    // s as the driver reads it from its navigator now.
    float routeSteer() const {
        const vec3 local = car->transform().inverseTransformDirection(chase->navigator->desiredVelocity());
        return std::clamp(local.x * 1.5f, -1.0f, 1.0f);
    }

    CarController* car = nullptr;
    ChasePolice* chase = nullptr;
};

TEST_F(ChasePoliceTest, StartsWithTheDriversDefaultsAndItsOwnNavigatorAtTheFrontAxle) {
    GameObject* target = GameObject::create("Target");
    police(target);
    EXPECT_EQ(chase->carController.get(), car);
    EXPECT_EQ(chase->obstacleLayers, ~0);
    EXPECT_EQ(chase->wideRayLength, 20);
    EXPECT_EQ(chase->tightRayLength, 20);
    EXPECT_EQ(chase->sideRayLength, 3);
    EXPECT_FALSE(chase->limitSpeed);
    EXPECT_FLOAT_EQ(chase->maximumSpeed, 100.0f);
    EXPECT_TRUE(chase->smoothedSteer);
    EXPECT_FALSE(chase->inBrakeZone);

    ASSERT_TRUE(chase->navigatorObject);
    EXPECT_EQ(chase->navigatorObject->name(), "Navigator");
    EXPECT_EQ(chase->navigatorObject->transform().parent(), &car->transform());
    ASSERT_TRUE(chase->navigator);
    EXPECT_EQ(chase->navigator->gameObject().name(), "Navigator");
    EXPECT_FLOAT_EQ(chase->navigator->radius(), 1.0f);
    EXPECT_FLOAT_EQ(chase->navigator->speed(), 1.0f);
    EXPECT_FLOAT_EQ(chase->navigator->angularSpeed(), 1000.0f);
    EXPECT_FLOAT_EQ(chase->navigator->height(), 1.0f);
    EXPECT_EQ(chase->navigator->avoidancePriority(), 50);

    run(0.2f);
    const vec3 wheel = car->transform().inverseTransformPoint(car->frontLeftWheel()->position());
    const vec3 at = chase->navigatorObject->transform().localPosition();
    EXPECT_FLOAT_EQ(at.x, 0.0f) << "on the car's centre line";
    EXPECT_NEAR(at.y, wheel.y, 5e-3f) << "the wheel has since settled on its spring";
    EXPECT_NEAR(at.z, wheel.z, 5e-3f);
}

// The navigator walks the crowd's way between frames; it is the car's front axle that says where it is.
TEST_F(ChasePoliceTest, TheNavigatorPlansWithoutMovingTheCar) {
    navFloor(120.0f);
    GameObject* target = GameObject::create("Target");
    target->transform().setPosition({-30.0f, 0.0f, 20.0f});
    police(target);
    car->setEnabled(false); // the brakes hold it: whatever moves it now is the agent
    run(0.5f);
    const vec3 parked = car->transform().position();
    const glm::quat facing = car->transform().rotation();
    for (int i = 0; i < 100; ++i) {
        engine_->frame(vehicle_test::kDt);
        const vec3 wheel = car->transform().inverseTransformPoint(car->frontLeftWheel()->position());
        const vec3 at = chase->navigatorObject->transform().localPosition();
        ASSERT_NEAR(at.x, 0.0f, 0.05f) << "frame " << i;
        ASSERT_NEAR(at.z, wheel.z, 0.05f) << "frame " << i;
    }
    EXPECT_TRUE(chase->navigator->hasPath());
    EXPECT_GT(glm::length(chase->navigator->desiredVelocity()), 0.5f) << "it still wants to go";
    EXPECT_LT(glm::length(car->transform().position() - parked), 0.02f);
    EXPECT_GT(std::abs(glm::dot(car->transform().rotation(), facing)), 0.9999f);
}

// Each ray's contribution on a hit, at its near and far ends and half way.
TEST_F(ChasePoliceTest, EachRayWeighsANearObstacleMoreThanAFarOne) {
    struct Case {
        ChasePolice::Ray ray;
        float angle;
        float atZero, atHalf, atOne;
    };
    using R = ChasePolice::Ray;
    for (const Case c :
         {Case{R::WideRight, 25.0f, -0.5f, -0.25f, 0.0f}, Case{R::WideLeft, -25.0f, 0.5f, 0.25f, 0.0f},
          Case{R::TightRight, 7.0f, -1.0f, -0.5f, 0.0f}, Case{R::TightLeft, -7.0f, 1.0f, 0.5f, 0.0f},
          Case{R::SideRight, 90.0f, -1.0f, -0.5f, 0.0f}, Case{R::SideLeft, -90.0f, 1.0f, 0.5f, 0.0f}}) {
        SCOPED_TRACE(c.angle);
        EXPECT_FLOAT_EQ(ChasePolice::rayAngle(c.ray), c.angle);
        EXPECT_FLOAT_EQ(ChasePolice::contribution(c.ray, 0.0f), c.atZero);
        EXPECT_FLOAT_EQ(ChasePolice::contribution(c.ray, 0.5f), c.atHalf);
        EXPECT_FLOAT_EQ(ChasePolice::contribution(c.ray, 1.0f), c.atOne);
    }
}

// Obstacles placed round the rays' origin, in the car's frame (x right, z ahead).
TEST_F(ChasePoliceTest, TheRaysSumWhatTheyHitAndOverrideTheRouteOnlyWhenStrong) {
    struct Case {
        const char* name;
        vec3 offset; // from the rays' origin to the box's centre
        vec3 size;
        float yaw;
        bool trigger;
        float rayInput;
        bool ignoreWaypoint;
    };
    // The tight right ray runs 7 degrees right of ahead; a small box on it 0.2 m out, out of the others' way.
    const float a7 = glm::radians(7.0f);
    const vec3 onTight = vec3(std::sin(a7), 0.0f, std::cos(a7)) * 0.22f;
    const Case cases[] = {
        {"nothing in range", vec3(0.0f, 0.0f, 40.0f), vec3(1.0f), 0.0f, false, 0.0f, false},
        // The side ray hits at half its 3 m: -0.5, which is not more than 0.5.
        {"right side ray at half length", vec3(2.0f, 0.0f, 0.0f), vec3(1.0f, 1.0f, 0.4f), 0.0f, false, -0.5f,
         false},
        {"left side ray at a quarter", vec3(-1.25f, 0.0f, 0.0f), vec3(1.0f, 1.0f, 0.4f), 0.0f, false, 0.75f,
         true},
        {"right tight ray next to the car", onTight, vec3(0.04f, 0.3f, 0.04f), 7.0f, false,
         0.2f / 20.0f - 1.0f, true},
        // Both tight rays and both wide rays at equal distances: they cancel out.
        {"a wall dead ahead", vec3(0.0f, 0.0f, 10.5f), vec3(30.0f, 2.0f, 1.0f), 0.0f, false, 0.0f, false},
        {"a trigger on the right", vec3(2.0f, 0.0f, 0.0f), vec3(1.0f, 1.0f, 0.4f), 0.0f, true, 0.0f, false},
    };
    GameObject* target = GameObject::create("Target");
    police(target);
    run(0.2f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chase->rayInput = 0.3f; // last step's, to be replaced
        chase->ignoreWaypointNow = !c.ignoreWaypoint;
        const vec3 origin = chase->rayOrigin();
        GameObject* o = box(origin + car->transform().rotation() * c.offset, c.size, c.yaw);
        o->getComponent<engine::BoxCollider>()->setIsTrigger(c.trigger);
        chase->FixedRaycasts();
        EXPECT_NEAR(chase->rayInput, c.rayInput, 2e-3f);
        EXPECT_EQ(chase->ignoreWaypointNow, c.ignoreWaypoint);
        engine::destroy(o);
        engine_->frame(vehicle_test::kDt);
    }
}

TEST_F(ChasePoliceTest, TheRaysSeeOnlyTheirLayersAndNotTheCarItself) {
    GameObject* target = GameObject::create("Target");
    police(target);
    run(0.2f);
    GameObject* o = box(chase->rayOrigin() + vec3(2.0f, 0.0f, 0.0f), vec3(1.0f, 1.0f, 0.4f));
    o->setLayer(9);
    chase->obstacleLayers = ~(1 << 9);
    chase->FixedRaycasts();
    EXPECT_FLOAT_EQ(chase->rayInput, 0.0f);
    chase->obstacleLayers = 1 << 9;
    chase->FixedRaycasts();
    EXPECT_NEAR(chase->rayInput, -0.5f, 2e-3f);
    // The rays start inside the car; its own body is never an obstacle, whatever the layers.
    engine::destroy(o);
    run(0.04f);
    chase->obstacleLayers = ~0;
    chase->FixedRaycasts();
    EXPECT_FLOAT_EQ(chase->rayInput, 0.0f);
    EXPECT_FALSE(chase->ignoreWaypointNow);
}

// The steering command from the route s and the last rays, by the controller's direction flag.
TEST_F(ChasePoliceTest, TheSteeringCommandMixesTheRouteWithTheRays) {
    navFloor(120.0f);
    GameObject* target = GameObject::create("Target");
    target->transform().setPosition({25.0f, 0.0f, 30.0f}); // ahead on the right
    police(target);
    chase->setEnabled(false); // its steps are run by hand below
    run(0.3f);
    chase->Navigation(); // a destination for the navigator
    run(0.3f);
    ASSERT_TRUE(chase->navigator->isOnNavMesh());
    const float s = routeSteer();
    ASSERT_GT(s, 0.2f) << "the route turns right towards the target";

    struct Case {
        const char* name;
        bool backward;
        float rayInput;
        bool ignoreWaypoint;
        float expected;
    };
    const Case cases[] = {
        {"no obstacle, flag set", true, 0.0f, false, s},
        {"no obstacle, flag clear", false, 0.0f, false, -s},
        {"a weak ray, flag set", true, -0.5f, false, s - 0.5f},
        {"a weak ray, flag clear", false, -0.5f, false, -s + 0.5f},
        {"a ray at distance 0 overrides the route", true, -1.0f, true, -1.0f},
        {"an override counts only while the flag is set", false, -1.0f, true,
         std::clamp(-s + 1.0f, -1.0f, 1.0f)},
        {"the sum is held to full lock", true, 1.0f, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        car->Backward = c.backward;
        chase->rayInput = c.rayInput;
        chase->ignoreWaypointNow = c.ignoreWaypoint;
        chase->Navigation();
        EXPECT_NEAR(chase->steerInput, c.expected, 1e-4f);
        EXPECT_EQ(chase->navigator->destination().x, 25.0f);
    }
}

TEST_F(ChasePoliceTest, OutsideABrakeZoneItBrakesFromTwentyFiveAndCreepsOnALightThrottle) {
    GameObject* target = GameObject::create("Target");
    police(target);
    chase->setEnabled(false);
    struct Case {
        bool zone;
        float zoneSpeed;
        float speed;
        bool brakeBefore;
        bool brake;
        float gas;
    };
    for (const Case c :
         {Case{false, 0.0f, 25.0f, false, true, 0.03f}, Case{false, 0.0f, 24.9f, true, false, 0.03f},
          Case{false, 0.0f, 80.0f, false, true, 0.03f},
          // In a zone the brake is left as it was and the throttle eases off to the zone's speed.
          Case{true, 40.0f, 10.0f, true, true, 0.75f}, Case{true, 40.0f, 10.0f, false, false, 0.75f},
          Case{true, 40.0f, 50.0f, false, false, 0.0f}, Case{true, 40.0f, 0.0f, false, false, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << "zone " << c.zone << " speed " << c.speed);
        chase->inBrakeZone = c.zone;
        chase->maximumSpeedInBrakeZone = c.zoneSpeed;
        chase->brakeInput = c.brakeBefore;
        car->speed = c.speed;
        chase->Navigation();
        EXPECT_EQ(chase->brakeInput, c.brake);
        EXPECT_FLOAT_EQ(chase->gasInput, c.gas);
    }
}

TEST_F(ChasePoliceTest, TheThrottleIsGatedByTheDirectionFlagAndLimitedNearTheTopSpeed) {
    GameObject* target = GameObject::create("Target");
    police(target);
    chase->setEnabled(false);
    struct Case {
        bool backward;
        bool limit;
        float speed;
        float accel;
    };
    for (const Case c :
         {Case{true, true, 90.0f, 1.0f}, Case{true, true, 95.0f, 0.5f}, Case{true, true, 100.0f, 0.0f},
          Case{true, true, 130.0f, 0.0f}, Case{true, true, 0.0f, 1.0f}, Case{true, false, 130.0f, 1.0f},
          Case{false, false, 10.0f, 0.0f}, Case{false, true, 10.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message()
                     << "flag " << c.backward << " limit " << c.limit << " speed " << c.speed);
        chase->limitSpeed = c.limit;
        chase->maximumSpeed = 100.0f;
        chase->gasInput = 1.0f;
        car->Backward = c.backward;
        car->speed = c.speed;
        car->accel = 0.7f;
        chase->FeedRCC();
        EXPECT_NEAR(car->accel, c.accel, 1e-4f);
    }
}

TEST_F(ChasePoliceTest, SmoothedSteeringMovesTwentyTimesTheStepTowardsTheCommand) {
    GameObject* target = GameObject::create("Target");
    police(target);
    chase->setEnabled(false);
    engine_->frame(0.02f);
    ASSERT_FLOAT_EQ(engine::Time::deltaTime(), 0.02f);
    struct Case {
        bool smoothed;
        bool brake;
        float steer;
    };
    for (const Case c : {Case{true, true, 0.4f}, Case{false, false, 1.0f}}) {
        car->steer = 0.0f;
        chase->steerInput = 1.0f;
        chase->smoothedSteer = c.smoothed;
        chase->brakeInput = c.brake;
        chase->FeedRCC();
        EXPECT_NEAR(car->steer, c.steer, 1e-5f);
        EXPECT_EQ(car->brake, c.brake);
    }
    // And the next step from there.
    chase->smoothedSteer = true;
    car->steer = 0.4f;
    chase->FeedRCC();
    EXPECT_NEAR(car->steer, 0.64f, 1e-5f);
}

TEST_F(ChasePoliceTest, WithoutATargetItSaysSoOnceAndStops) {
    for (const AIType type : {AIType::ChasePlayer, AIType::FollowWaypoints}) {
        SCOPED_TRACE(static_cast<int>(type));
        police(nullptr, type);
        const std::size_t from = engine::Debug::lines().size();
        run(0.5f);
        int said = 0;
        for (std::size_t i = from; i < engine::Debug::lines().size(); ++i)
            said += engine::Debug::lines()[i].text.find("Target Chase Couldn't Found!") != std::string::npos
                        ? 1
                        : 0;
        EXPECT_EQ(said, 1);
        EXPECT_FALSE(chase->enabled());
        EXPECT_FLOAT_EQ(car->accel, 0.0f) << "nothing was fed to the car";
        engine::destroy(&car->gameObject());
        engine_->frame(vehicle_test::kDt);
    }
}

TEST_F(ChasePoliceTest, AnObstacleOnTheRightFrontTurnsTheCarLeftFromTheNextStep) {
    navFloor(120.0f);
    GameObject* target = GameObject::create("Target");
    target->transform().setPosition({0.0f, 0.0f, 50.0f});
    police(target);
    run(0.3f);
    car->steer = 0.0f;
    box(chase->rayOrigin() + vec3(1.4f, 0.0f, 4.0f), vec3(0.8f, 1.5f, 0.8f));
    engine_->frame(vehicle_test::kDt);
    EXPECT_LT(chase->rayInput, -0.3f);
    // The route steered this step with the rays of the step before, which saw nothing.
    EXPECT_NEAR(car->steer, 0.0f, 0.05f);
    const float seen = chase->rayInput;
    engine_->frame(vehicle_test::kDt);
    EXPECT_LT(car->steer, seen * 0.3f) << "the controller was fed a left turn";
}

// The navigator plans round a wall between the car and its target; the car follows and gets there.
TEST_F(ChasePoliceTest, DrivesRoundAWallToATargetBehindIt) {
    GameObject* wall = box({0.0f, 1.5f, 0.0f}, {30.0f, 3.0f, 1.0f}, 0.0f, "Wall");
    navFloor(160.0f, wall);
    GameObject* target = GameObject::create("Target");
    target->transform().setPosition({0.0f, 0.0f, 30.0f});
    police(target);
    car->transform().setPosition(car->transform().position() + vec3(0.0f, 0.0f, -30.0f));
    chase->inBrakeZone = true;
    chase->maximumSpeedInBrakeZone = 35.0f;
    float widest = 0.0f; // how far from the middle the car passed the wall's line
    const float took = runUntil(
        [&] {
            const vec3 p = car->transform().position();
            if (std::abs(p.z) < 1.5f) widest = std::max(widest, std::abs(p.x));
            return glm::length(glm::vec2(p.x, p.z - 30.0f)) < 8.0f;
        },
        60.0f);
    const vec3 p = car->transform().position();
    EXPECT_LT(took, 60.0f) << "ended at " << p.x << ", " << p.z;
    EXPECT_GT(widest, 15.0f) << "round the wall's end, not through it";
    EXPECT_TRUE(chase->enabled());
}

} // namespace
