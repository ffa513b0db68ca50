// Vehicles coming and going in a running world: a car destroyed mid-run, a chassis body taken away from
// under its wheels, wheels switched off and on, and a scene torn down with vehicles driving. The others
// drive on, and nothing is left behind (the asan build checks the memory).
#include "VehicleWorld.h"

#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody.h"

#include "bench/AllocCounter.h"

#include <sstream>

namespace vehicle_test {
namespace {

using VehicleLifecycleTest = VehicleWorld;

std::size_t live(engine::Engine& e, const char* cls) {
    return e.liveComponentCount(*engine::Registry::instance().find(cls));
}

TEST_F(VehicleLifecycleTest, DestroyingAVehicleMidRunLeavesTheOthersDriving) {
    std::vector<CarController*> cars;
    for (int i = 0; i < 3; ++i) {
        cars.push_back(makeCar(CarSpec::hatchback(), {static_cast<float>(i) * 6.0f, 0, 0}, 0.0f,
                               "Car " + std::to_string(i)));
        cars.back()->accel = 0.8f;
    }
    BikeController* bike = makeBike({-6.0f, 0, 0});
    bike->accel = 0.8f;
    run(2.0f);
    EXPECT_EQ(live(*engine_, "RaycastVehicle"), 4u);
    engine::Ref<CarController> gone = cars[1];
    // Destroyed between fixed steps of one frame: at the end of it, as everything else.
    engine::destroy(cars[1]->gameObject());
    engine::destroy(bike->gameObject());
    run(3.0f);
    EXPECT_FALSE(gone);
    EXPECT_EQ(live(*engine_, "RaycastVehicle"), 2u);
    for (CarController* car : {cars[0], cars[2]}) {
        EXPECT_GT(car->speed, 30.0f) << car->gameObject().name();
        EXPECT_TRUE(car->vehicle()->isSimulated());
    }
}

TEST_F(VehicleLifecycleTest, WheelsWithoutABodyWaitAndWheelsSwitchedOffLetTheChassisDrop) {
    CarController* car = makeCar(CarSpec::saloon(), {0, 0, 0});
    CarController* other = makeCar(CarSpec::saloon(), {8, 0, 0});
    run(1.0f);
    const float ride = car->transform().position().y;

    // Off: the chassis settles on its box; on again, back up on the springs.
    car->vehicle()->setEnabled(false);
    run(1.5f);
    EXPECT_FALSE(car->vehicle()->isSimulated());
    EXPECT_LT(car->transform().position().y, ride - 0.15f);
    car->vehicle()->setEnabled(true);
    run(1.5f);
    EXPECT_TRUE(car->vehicle()->isSimulated());
    EXPECT_NEAR(car->transform().position().y, ride, 0.05f);

    // The body destroyed on its own: the wheels stop, ask nothing of the freed body, and the rest runs on.
    engine::destroy(other->body());
    run(0.5f);
    EXPECT_FALSE(other->vehicle()->isSimulated());
    other->accel = 1.0f;
    other->steer = 0.5f;
    run(0.5f);
    EXPECT_FALSE(other->vehicle()->isSimulated());
    EXPECT_EQ(other->vehicle()->currentSpeedKmHour(), 0.0f);
    (void)other->vehicle()->wheelPosition(0);
    car->accel = 1.0f;
    run(2.0f);
    EXPECT_GT(car->speed, 20.0f);
}

TEST_F(VehicleLifecycleTest, SwitchedOffACarStopsWhereItIsAndABikeStandsOnItsOwn) {
    CarController* car = makeCar(CarSpec::taxi(), {0, 0, 0});
    BikeController* bike = makeBike({10, 0, 0});
    car->drive(1.0f, 0.0f, false);
    bike->drive(1.0f, 0.0f, false);
    run(3.0f);
    ASSERT_GT(car->speed, 30.0f);
    ASSERT_GT(bike->speed, 30.0f);
    // Its driver's command stays where it was: a car left with the throttle down must not drive off.
    car->setEnabled(false);
    bike->setEnabled(false);
    run(6.0f);
    EXPECT_LT(glm::length(bike->body()->velocity()), 0.3f);
    EXPECT_LT(glm::length(car->body()->velocity()), 0.3f);
    EXPECT_NEAR(rollDegrees(bike->transform()), 0.0f, 2.0f) << "parked upright";
    EXPECT_GT(car->transform().up().y, 0.99f);
    // On again, it drives as before, and the bike leans again.
    bike->setEnabled(true);
    bike->drive(1.0f, 0.4f, false);
    run(3.0f);
    EXPECT_GT(bike->speed, 20.0f);
    EXPECT_GT(rollDegrees(bike->transform()), 5.0f);
    EXPECT_FALSE(bike->fallen);
}

TEST_F(VehicleLifecycleTest, DrivingFramesAllocateNothing) {
    std::vector<CarController*> cars;
    for (int i = 0; i < 4; ++i)
        cars.push_back(makeCar(CarSpec::named(i % 2 ? "saloon" : "hatchback"), {i * 8.0f, 0, 0}));
    BikeController* bike = makeBike({-8.0f, 0, 0});
    for (CarController* car : cars)
        car->drive(1.0f, 0.0f, false);
    bike->drive(1.0f, 0.0f, false);
    run(3.0f);
    std::size_t count = 0;
    std::ostringstream sizes;
    int highestGear = 0;
    bool slid = false;
    {
        bench::AllocTrap trap;
        // Shifting, steering, sliding on the handbrake, braking and leaning: every branch a frame takes.
        for (int f = 0; f < 150; ++f) {
            const float s = std::sin(static_cast<float>(f) * 0.05f);
            for (CarController* car : cars)
                car->drive(f < 100 ? 1.0f : -1.0f, s * 0.4f, f > 60 && f < 80);
            bike->drive(0.6f, s * 0.5f, false);
            engine_->frame(kDt);
            highestGear = std::max(highestGear, cars[0]->gear);
            slid = slid || cars[0]->isSliding;
        }
        count = trap.count();
        for (std::size_t i = 0; i < std::min(count, trap.firstSizes().size()); ++i)
            sizes << ' ' << trap.firstSizes()[i];
    }
    EXPECT_EQ(count, 0u) << "allocations in 150 driving frames; the first ones' sizes:" << sizes.str();
    EXPECT_GT(highestGear, 1) << "it did shift";
    EXPECT_TRUE(slid) << "and slide";
    EXPECT_LE(cars[0]->gear, 1) << "and shift down again";
}

TEST_F(VehicleLifecycleTest, TearingTheWorldDownWithVehiclesDrivingLeavesNothing) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 4; ++i) {
            CarController* car =
                makeCar(CarSpec::named(i % 2 ? "van" : "taxi"), {static_cast<float>(i) * 6.0f, 0, 0});
            car->drive(1.0f, 0.3f, false);
        }
        makeBike({-6.0f, 0, 0})->drive(1.0f, -0.2f, false);
        run(1.0f);
        EXPECT_EQ(live(*engine_, "RaycastVehicle"), 5u);
        // The whole engine goes, physics world and all, with every vehicle in the middle of a drive.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        ground();
        EXPECT_EQ(live(*engine_, "RaycastVehicle"), 0u);
    }
}

} // namespace
} // namespace vehicle_test
