// Motorbikes on two raycast wheels in line: held upright and leaning into their turns through a slalom,
// thrown over by a heavy body hitting them at speed, and stood up again.
#include "VehicleWorld.h"

#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>

namespace vehicle_test {
namespace {

// Drives a BikeController through its public controls, one physics step a frame, and checks the
// lean, speed and wheel state that come back. Each test places a bike at the origin, lets it
// settle, brings it to speed with upTo, then steers it or sends a body into it. Roll, steering and
// target lean share one sign, positive to the right. Tests that loop over cases destroy the bike
// and run one more frame before the next is made at the same spot.
class BikeRun : public VehicleWorld {
protected:
    // Speeds are in km/h. The wait ends after 15 seconds even if the speed was not reached, so
    // callers check the speed or the distance afterwards. The throttle is left at 0.3 rather than
    // shut, so the bike keeps pulling.
    void upTo(BikeController& bike, float kmh) {
        bike.accel = 1.0f;
        runUntil([&] { return bike.speed >= kmh; }, 15.0f);
        bike.accel = 0.3f;
    }
};

TEST_F(BikeRun, ItStandsOnItsWheelsAndPullsAwayUpright) {
    BikeController* bike = makeBike({0, 0, 0});
    run(2.0f);
    EXPECT_NEAR(rollDegrees(bike->transform()), 0.0f, 1.0f) << "held up at a standstill";
    EXPECT_NEAR(bike->transform().position().y, rideHeight(CarSpec::motorbike()), 0.08f);
    EXPECT_FALSE(bike->fallen);
    upTo(*bike, 70.0f);
    EXPECT_GE(bike->speed, 70.0f);
    EXPECT_GE(bike->gear, 2);
    EXPECT_GT(bike->rpm, CarSpec::motorbike().idleRpm);
    // With a yaw of 0 the bike heads along +z, so x is its sideways drift.
    EXPECT_NEAR(bike->transform().position().x, 0.0f, 0.5f) << "straight";
    EXPECT_NEAR(rollDegrees(bike->transform()), 0.0f, 2.0f);
}

TEST_F(BikeRun, ThroughASlalomItLeansIntoEachTurnAndStaysUp) {
    struct Case {
        float kmh;
        float steer;
        float period; // seconds for a left and a right
    };
    const Case cases[] = {{25.0f, 0.6f, 3.0f}, {45.0f, 0.5f, 3.0f}, {60.0f, 0.4f, 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kmh);
        BikeController* bike = makeBike({0, 0, 0});
        run(0.5f);
        upTo(*bike, c.kmh);
        float deepestRight = 0.0f, deepestLeft = 0.0f;
        float worstLag = 0.0f;
        float lowestUp = 1.0f;
        bool wrongWay = false;
        const vec3 start = bike->transform().position();
        // Three whole periods, so the steering ends near zero; in the first case that is 9
        // seconds, or 450 steps. The sine starts positive, so the first turn is to the right.
        for (float t = 0.0f; t < 3.0f * c.period; t += kDt) {
            bike->steer = c.steer * std::sin(glm::two_pi<float>() * t / c.period);
            // Throttle in proportion to the missing speed: 5 km/h short gives 0.5, and 10 km/h or
            // more either way gives the full 1 or -1.
            bike->accel = std::clamp((c.kmh - bike->speed) / 10.0f, -1.0f, 1.0f);
            engine_->frame(kDt);
            const float lean = rollDegrees(bike->transform());
            deepestRight = std::max(deepestRight, lean);
            deepestLeft = std::min(deepestLeft, lean);
            lowestUp = std::min(lowestUp, bike->transform().up().y);
            worstLag = std::max(worstLag, std::abs(lean - bike->targetLean));
            // Steered hard one way, it must not be leaning the other.
            if (bike->targetLean > 15.0f && lean < -3.0f) wrongWay = true;
            if (bike->targetLean < -15.0f && lean > 3.0f) wrongWay = true;
        }
        EXPECT_FALSE(bike->fallen);
        EXPECT_FALSE(wrongWay);
        EXPECT_GT(deepestRight, 8.0f) << "leans right into right turns";
        EXPECT_LT(deepestLeft, -8.0f) << "and left into left ones";
        // Both extremes start at 0, so negating the left one gives two depths that can be compared
        // with the one limit.
        EXPECT_LE(std::max(deepestRight, -deepestLeft), bike->maxLean + 3.0f);
        EXPECT_LT(worstLag, 20.0f) << "the lean follows the turn";
        EXPECT_GT(lowestUp, std::cos(glm::radians(bike->maxLean + 5.0f)));
        EXPECT_NEAR(bike->transform().position().y, rideHeight(CarSpec::motorbike()), 0.25f)
            << "on its wheels";
        // At least 70 % of the distance at the set speed, in a straight line from the start: at 25
        // km/h for 9 seconds, 62.5 m gives a floor of about 44 m.
        EXPECT_GT(glm::length(bike->transform().position() - start), c.kmh / 3.6f * 3.0f * c.period * 0.7f);
        // Straight again, it comes back upright.
        bike->steer = 0.0f;
        run(2.0f);
        EXPECT_NEAR(rollDegrees(bike->transform()), 0.0f, 2.0f);
        engine::destroy(bike->gameObject());
        run(kDt);
    }
}

TEST_F(BikeRun, AHeavyBodyHittingItAtSpeedThrowsItOverAndItCanBeStoodUpAgain) {
    struct Case {
        const char* what;
        float mass;
        float speed; // m/s of the body, side-on
        bool falls;
    };
    const Case cases[] = {
        {"a car at 50 km/h", 1400.0f, 14.0f, true},
        {"a van at 30 km/h", 2200.0f, 8.5f, true},
        {"a crate rolled at it", 5.0f, 3.0f, false},
        {"nothing", 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BikeController* bike = makeBike({0, 0, 0});
        run(0.5f);
        upTo(*bike, 40.0f);
        GameObject* hitter = nullptr;
        if (c.mass > 0.0f) {
            // Launched from the bike's right, a vehicle's length long, to meet it about a second ahead.
            const vec3 p = bike->transform().position();
            // How far the bike travels in the second the body needs to reach it: at 40 km/h about
            // 11 m.
            const float ahead = bike->speed / 3.6f * 1.0f;
            hitter = GameObject::create("Hitter");
            hitter->transform().setPosition({p.x + c.speed * 1.0f + 1.2f, 1.0f, p.z + ahead + 1.0f});
            hitter->addComponent<engine::BoxCollider>()->setSize({1.8f, 1.4f, 5.0f});
            auto* body = hitter->addComponent<engine::Rigidbody>();
            body->setMass(c.mass);
            // Thrown flat, so it meets the bike at the height and time it was aimed at.
            body->setUseGravity(false);
            body->setVelocity({-c.speed, 0.0f, 0.0f});
        }
        bike->accel = 0.3f;
        run(2.5f);
        // The body goes before the bike is stood up, so that it cannot lie in the way.
        if (hitter) engine::destroy(hitter);
        run(kDt);
        hitter = nullptr;
        EXPECT_EQ(bike->fallen, c.falls);
        if (c.falls) {
            EXPECT_GT(std::abs(rollDegrees(bike->transform())), 45.0f) << "lying on its side";
            // The throttle is still at 0.3 here, so zero force comes from the fall and not from a
            // closed throttle. makeBike lists the rear wheel second, hence index 1.
            EXPECT_EQ(bike->vehicle()->engineForce(1), 0.0f) << "no drive once down";
            EXPECT_GT(bike->vehicle()->brake(1), 0.0f);
            bike->accel = 0.0f;
            run(1.0f);
            EXPECT_TRUE(bike->fallen) << "it stays down";
            bike->StandUp();
            run(1.5f);
            EXPECT_FALSE(bike->fallen);
            EXPECT_NEAR(rollDegrees(bike->transform()), 0.0f, 3.0f) << "upright again";
        } else {
            EXPECT_NEAR(rollDegrees(bike->transform()), 0.0f, 5.0f);
            EXPECT_GT(bike->speed, 30.0f) << "rode on";
        }
        engine::destroy(bike->gameObject());
        run(kDt);
    }
}

} // namespace
} // namespace vehicle_test
