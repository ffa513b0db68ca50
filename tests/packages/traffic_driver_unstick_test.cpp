// A traffic car on a real Bullet road whose lane runs into a static box: it pushes against the box
// with nothing it knows of to stop for, backs off on the opposite lock, and drives on along its lane.
#include "packages/streets/StreetNetwork.h"
#include "packages/streets/TrafficLights.h"
#include "packages/vehicles/TrafficDriver.h"
#include "tests/packages/VehicleWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using packages::TrafficDriver;
using vehicle_test::CarController;
using vehicle_test::GameObject;
using vehicle_test::vec3;

// One straight lane along +z, from z = -20 to z = 300.
std::shared_ptr<packages::StreetNetwork> straightRoad() {
    auto net = std::make_shared<packages::StreetNetwork>();
    packages::Lane lane;
    lane.points = {vec3(0.0f, 0.0f, -20.0f), vec3(0.0f, 0.0f, 300.0f)};
    lane.road = 0;
    net->lanes.add(lane);
    net->lanes.finish();
    return net;
}

class TrafficDriverUnstickTest : public vehicle_test::VehicleWorld {
protected:
    void SetUp() override {
        VehicleWorld::SetUp();
        GameObject::create("Lights")->addComponent<packages::TrafficLights>()->network = straightRoad();
    }
    TrafficDriver* trafficCar() {
        car = vehicle_test::makeCar(packages::CarSpec::named("hatchback"), vec3(0.0f), 0.0f, "Traffic");
        return car->gameObject().addComponent<TrafficDriver>();
    }
    CarController* car = nullptr;
};

TEST_F(TrafficDriverUnstickTest, PinnedNoseFirstOnABoxItBacksOffOnTheOppositeLockAndDrivesOn) {
    struct Case {
        const char* name;
        float boxX; // the box's centre across the lane: head-on, or more of it to one side
    };
    for (const Case c :
         {Case{"head-on", 0.0f}, Case{"off to the right", 1.2f}, Case{"off to the left", -1.2f}}) {
        SCOPED_TRACE(c.name);
        GameObject* wall = GameObject::create("Block");
        wall->transform().setPosition({c.boxX, 1.0f, 25.0f});
        wall->addComponent<engine::BoxCollider>()->setSize({2.0f, 2.0f, 1.0f});
        TrafficDriver* driver = trafficCar();

        // Up to the box and pressed against it.
        float pinnedFor = 0.0f, firstBackUp = -1.0f;
        float steerPushing = 0.0f, steerBacking = 0.0f;
        for (float t = 0.0f; t < 20.0f && firstBackUp < 0.0f; t += vehicle_test::kDt) {
            engine_->frame(vehicle_test::kDt);
            if (!driver->backingUp()) {
                steerPushing = car->steer;
                pinnedFor = car->speed < 1.0f && car->transform().position().z > 15.0f
                                ? pinnedFor + vehicle_test::kDt
                                : 0.0f;
            } else {
                firstBackUp = t;
                steerBacking = car->steer;
            }
        }
        ASSERT_GE(firstBackUp, 0.0f) << "it never backed up";
        EXPECT_EQ(driver->follower()->state().reason, packages::StopReason::None) << "nothing it knows of";
        EXPECT_GT(car->transform().position().z, 15.0f) << "it got to the box first";
        EXPECT_NEAR(pinnedFor, driver->unstickAfter, 0.5f) << "after standing pinned for the set time";
        EXPECT_LT(car->accel, 0.0f) << "reverse";
        if (std::abs(steerPushing) > 0.1f) {
            EXPECT_LT(steerBacking * steerPushing, 0.0f) << "the opposite lock";
        }
        EXPECT_FLOAT_EQ(std::abs(steerBacking), 1.0f);

        // Backs off its few metres, then follows its lane forward again.
        const float pinnedAt = car->transform().position().z;
        float furthestBack = pinnedAt;
        float t = 0.0f;
        for (; t < 6.0f && (driver->backingUp() || t < 0.5f); t += vehicle_test::kDt) {
            engine_->frame(vehicle_test::kDt);
            furthestBack = std::min(furthestBack, car->transform().position().z);
        }
        EXPECT_FALSE(driver->backingUp());
        EXPECT_GT(pinnedAt - furthestBack, driver->backUpDistance * 0.7f);
        EXPECT_LT(t, 4.0f) << "a back-up of a few metres";
        run(1.0f);
        EXPECT_GT(car->accel, 0.0f) << "on its way again";
        EXPECT_GE(driver->follower()->state().lane, 0);
        EXPECT_EQ(driver->backUps(), 1);

        engine::destroy(wall);
        engine::destroy(&car->gameObject());
        engine_->frame(vehicle_test::kDt);
    }
}

// Pulling away from rest is slow for a moment too; that is not being stuck.
TEST_F(TrafficDriverUnstickTest, ACarPullingAwayOnAClearLaneNeverBacksUp) {
    TrafficDriver* driver = trafficCar();
    run(8.0f);
    EXPECT_EQ(driver->backUps(), 0);
    EXPECT_GT(car->transform().position().z, 30.0f);
}

} // namespace
