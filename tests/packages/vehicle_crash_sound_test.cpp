// A car or a motorbike on real Bullet hears its own knocks: driven into a wall it plays one crash, louder
// the faster it went; driving along the road, or nudging a wall at walking pace, plays none.
#include "VehicleWorld.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/physics/BoxCollider.h"
#include "packages/vehicles/EngineSound.h"

#include <utility>
#include <vector>

namespace vehicle_test {
namespace {

using packages::EngineSound;

packages::EngineSoundSet crashes() {
    packages::EngineSoundSet s;
    for (unsigned i = 0; i < 4; ++i)
        s.crashes.push_back(engine::AudioClip::noiseBurst(0.3f + 0.2f * static_cast<float>(i), 0.5f, 3 + i));
    return s;
}

class CrashSoundTest : public VehicleWorld {
protected:
    void SetUp() override {
        VehicleWorld::SetUp();
        engine::AudioListener::setVolume(1.0f);
        ear = GameObject::create("Ear");
        ear->transform().setPosition({0.0f, 2.0f, 0.0f});
        ear->addComponent<engine::AudioListener>();
    }

    GameObject* ear = nullptr;

    static EngineSound* hearing(GameObject& vehicle) {
        auto* sound = vehicle.addComponent<EngineSound>();
        sound->setSounds(crashes());
        return sound;
    }

    // A wall across the road, its near face at z.
    static void wall(float z) {
        GameObject* w = GameObject::create("Wall");
        w->transform().setPosition({0.0f, 1.5f, z + 0.5f});
        w->addComponent<engine::BoxCollider>()->setSize({40.0f, 3.0f, 1.0f});
    }

    // Holds `kmh` until the vehicle meets the wall at z (its speed falls away at once), then lets go.
    // The speed it met the wall at (km/h), and whether it did.
    template <class Vehicle> std::pair<float, bool> driveInto(Vehicle& v, float kmh, float wallZ) {
        float metAt = 0.0f;
        bool met = false;
        for (float t = 0.0f; t < 40.0f && !met; t += kDt) {
            v.accel = v.speed < kmh ? 1.0f : 0.0f;
            const float before = v.speed;
            engine_->frame(kDt);
            // The chassis box's nose (the box sits round the centre of mass, offset as the vehicle's tuning
            // sets it).
            const float front =
                v.transform().position().z + v.spec().chassisHalfExtents.z - v.spec().centreOfMassOffset.z;
            met = front > wallZ - 0.3f && v.speed < 0.7f * before;
            if (!met) metAt = v.speed;
        }
        v.accel = 0.0f;
        run(2.0f); // the rebound settles
        return {metAt, met};
    }
};

TEST_F(CrashSoundTest, ACarIntoAWallCrashesOnceAndLouderTheFasterItWent) {
    struct Case {
        float kmh;
        bool crashes;
    };
    const Case cases[] = {{4.0f, false}, {20.0f, true}, {35.0f, true}, {55.0f, true}};
    float lastVolume = 0.0f;
    float x = -150.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kmh);
        // Each run on a road of its own, well apart.
        x += 60.0f;
        // A run-up long enough to reach the speed, short enough not to crawl for long.
        CarController* car = makeCar(CarSpec::hatchback(), {x, 0.0f, -130.0f - 1.5f * c.kmh});
        EngineSound* sound = hearing(car->gameObject());
        GameObject* w = GameObject::create("Wall");
        w->transform().setPosition({x, 1.5f, -120.0f + 0.5f});
        w->addComponent<engine::BoxCollider>()->setSize({12.0f, 3.0f, 1.0f});
        ear->transform().setPosition({x + 8.0f, 2.0f, -125.0f}); // a passer-by on the pavement
        run(0.5f);
        const auto [met, hit] = driveInto(*car, c.kmh, -120.0f);
        ASSERT_TRUE(hit) << "it met the wall";
        EXPECT_NEAR(met, c.kmh, 0.2f * c.kmh + 1.0f) << "at the speed of the case";
        EXPECT_EQ(sound->crashCount(), c.crashes ? 1 : 0);
        if (c.crashes) {
            EXPECT_GT(sound->lastCrashVolume(), lastVolume) << "louder than the slower crash";
            lastVolume = sound->lastCrashVolume();
        }
    }
}

TEST_F(CrashSoundTest, DrivingAlongTheRoadTurningAndBrakingMakesNoCrash) {
    CarController* car = makeCar(CarSpec::saloon(), {0.0f, 0.0f, -2000.0f});
    EngineSound* carSound = hearing(car->gameObject());
    BikeController* bike = makeBike({20.0f, 0.0f, -2000.0f});
    EngineSound* bikeSound = hearing(bike->gameObject());
    run(0.5f);
    // Full throttle, weaving, then the brakes hard: the body pitches and rolls on its springs.
    for (float t = 0.0f; t < 14.0f; t += kDt) {
        const float steer = t < 10.0f ? 0.4f * std::sin(t * 1.3f) : 0.0f;
        car->drive(t < 10.0f ? 1.0f : -1.0f, steer, false);
        bike->drive(t < 10.0f ? 1.0f : -1.0f, 0.5f * steer, false);
        engine_->frame(kDt);
    }
    EXPECT_GT(car->transform().position().z, -1850.0f) << "the car drove";
    EXPECT_GT(bike->transform().position().z, -1850.0f) << "the bike rode";
    EXPECT_FALSE(bike->fallen);
    EXPECT_EQ(carSound->crashCount(), 0);
    EXPECT_EQ(bikeSound->crashCount(), 0);
}

TEST_F(CrashSoundTest, AMotorbikeRiddenIntoAWallCrashes) {
    BikeController* bike = makeBike({0.0f, 0.0f, -100.0f});
    EngineSound* sound = hearing(bike->gameObject());
    wall(-40.0f);
    run(0.5f);
    const auto [met, hit] = driveInto(*bike, 40.0f, -40.0f);
    ASSERT_TRUE(hit);
    EXPECT_GT(met, 30.0f);
    EXPECT_GE(sound->crashCount(), 1);
    EXPECT_GT(sound->lastCrashVolume(), 0.0f);
}

} // namespace
} // namespace vehicle_test
