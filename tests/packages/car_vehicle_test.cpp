// Cars on Bullet's raycast wheels on flat ground: they pull away and shift up to their top speed, stop
// under the brakes, reverse after a stop, corner hard without rolling, slide under the handbrake but not
// in ordinary driving, spin and steer their wheel meshes, and follow a loop of waypoints in their lane.
#include "VehicleWorld.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>
#include <vector>

namespace vehicle_test {
namespace {

// Puts cars built from their specs on the flat ground, works accel, steer and brake as a driver
// would, and compares the motion Bullet produces with figures taken from the same spec. The tests
// step the world with run, runUntil or a loop of single frames, the loops keeping the worst value
// seen so that a brief fault is not missed. In the loops over cases the car is destroyed and one
// more frame run before the next is made. Speeds on the controller are in km/h and without sign,
// while the body's velocity is a vector in m/s.
struct SpecCase {
    const char* name;
    CarSpec spec;
};

// The specs that must pass the settling, top speed and full lock tests. One added here is also
// held to the exact gear sequence from 0 to 5 and to the time limits in those tests. The name only
// labels a failure.
std::vector<SpecCase> allCars() {
    return {{"hatchback", CarSpec::hatchback()},
            {"saloon", CarSpec::saloon()},
            {"van", CarSpec::van()},
            {"taxi", CarSpec::taxi()},
            {"police", CarSpec::police()}};
}

using CarTest = VehicleWorld;

// Degrees between where the car points and where its rear axle goes: a car turning on its tyres keeps its
// rear axle rolling straight ahead; one that slides does not.
float rearSlipDegrees(const CarController& car) {
    const engine::Transform& t = car.transform();
    const vec3 axle = t.transformPoint({0.0f, 0.0f, car.spec().wheelPositions[2].z});
    // The velocity of a point on a turning body is that of its centre plus the spin crossed with
    // the offset. Turning right at 1 rad/s, an axle 1.3 m behind the centre gets an extra 1.3 m/s
    // to the left, which the centre's own velocity would not show.
    const vec3 v = car.body()->velocity() + glm::cross(car.body()->angularVelocity(), axle - t.position());
    return slipDegrees(t, v);
}

TEST_F(CarTest, ItSettlesOnItsWheelsAndStaysPut) {
    for (const SpecCase& c : allCars()) {
        SCOPED_TRACE(c.name);
        CarController* car = makeCar(c.spec, {0, 0, 0});
        run(3.0f);
        const vec3 p = car->transform().position();
        EXPECT_NEAR(p.y, rideHeight(c.spec), 0.06f) << "on its springs, as designed";
        EXPECT_LT(glm::length(vec3(p.x, 0.0f, p.z)), 0.05f) << "held by its brakes";
        EXPECT_NEAR(car->speed, 0.0f, 0.5f);
        for (int w = 0; w < 4; ++w)
            EXPECT_TRUE(car->vehicle()->wheelInContact(w) || car->body()->isSleeping()) << "wheel " << w;
        engine::destroy(car->gameObject());
        run(kDt);
    }
}

TEST_F(CarTest, FullThrottleShiftsUpThroughTheGearsToTheTopSpeedAndTheBrakesStopIt) {
    for (const SpecCase& c : allCars()) {
        SCOPED_TRACE(c.name);
        // Far back on the long road: the top speed takes a couple of kilometres.
        CarController* car = makeCar(c.spec, {0, 0, -2800});
        // Settles the car with no throttle, so the first gear recorded below is neutral.
        run(0.5f);
        car->accel = 1.0f;
        std::vector<int> gears;
        float highestRpm = 0.0f;
        float seconds100 = -1.0f;
        float fastest = 0.0f;
        float clock = 0.0f;
        // runUntil asks the condition before every frame, so the lambda also serves as the
        // recorder. A gear is stored only when it differs from the last one stored; hunting
        // between 3 and 4 would therefore show up as extra entries and fail the exact comparison.
        const float took = runUntil(
            [&] {
                clock += kDt;
                if (gears.empty() || gears.back() != car->gear) gears.push_back(car->gear);
                highestRpm = std::max(highestRpm, car->rpm);
                if (seconds100 < 0.0f && car->speed >= 100.0f) seconds100 = clock;
                return car->speed >= c.spec.topSpeed - 6.0f;
            },
            90.0f);
        // When the limit runs out, runUntil returns at least 90, so this is what tells arrival
        // from giving up.
        EXPECT_LT(took, 90.0f) << "reaches its top speed";
        // Three more seconds at full throttle, since the wait ended 6 km/h short of the top speed
        // and would not show an overshoot.
        for (float t = 0.0f; t < 3.0f; t += kDt) {
            engine_->frame(kDt);
            fastest = std::max(fastest, car->speed);
        }
        EXPECT_EQ(gears, (std::vector<int>{0, 1, 2, 3, 4, 5}))
            << "from neutral, every gear in turn, no hunting";
        EXPECT_LE(highestRpm, c.spec.redlineRpm + 1.0f);
        EXPECT_GT(seconds100, 5.0f) << "a road car, not a rocket";
        EXPECT_LT(seconds100, 20.0f);
        EXPECT_LT(fastest, c.spec.topSpeed + 1.0f) << "and no faster";
        EXPECT_TRUE(car->Backward) << "the direction flag is set while the car drives ahead";
        EXPECT_LT(std::abs(car->transform().position().x), 1.0f) << "straight ahead";

        // Down to 100 km/h with the throttle shut: the engine brakes it, beyond what the air and the tyres
        // take.
        car->accel = 0.0f;
        runUntil([&] { return car->speed <= 110.0f; }, 60.0f);
        const float v0 = car->speed / 3.6f;
        // Over exactly one second the speed lost in m/s is also the mean deceleration in m/s², so
        // it can be set directly against force over mass.
        run(1.0f);
        const float v1 = car->speed / 3.6f;
        const float vm = (v0 + v1) * 0.5f;
        // Deceleration from air drag at the mean speed plus rolling resistance. What is lost
        // beyond it is put down to the engine: with a brake force of 600 N on 1200 kg, that share
        // must lie between 0.3 and 0.75 m/s².
        const float resisted =
            (0.5f * 1.2f * c.spec.dragArea * vm * vm) / c.spec.mass + c.spec.rollingResistance * 9.81f;
        EXPECT_GT(v0 - v1, resisted + 0.6f * c.spec.engineBrakeForce / c.spec.mass) << "engine braking";
        EXPECT_LT(v0 - v1, resisted + 1.5f * c.spec.engineBrakeForce / c.spec.mass);
        // Coasts on to 100 km/h so that every car starts braking from about the same speed, which
        // the distance limits below depend on.
        runUntil([&] { return car->speed <= 100.0f; }, 60.0f);

        // Full backward throttle brakes it; it stops within a sensible distance without reversing.
        car->accel = -1.0f;
        const vec3 from = car->transform().position();
        bool reversedMoving = false;
        // Emptied so that the list starts with the gear held when braking begins, without the
        // gears of the run up to speed.
        gears.clear();
        runUntil(
            [&] {
                if (gears.empty() || gears.back() != car->gear) gears.push_back(car->gear);
                // Backward is clear in reverse, so this catches reverse being engaged while the
                // car still rolls ahead faster than 3 km/h.
                reversedMoving =
                    reversedMoving || (!car->Backward && car->speed > 3.0f &&
                                       glm::dot(car->body()->velocity(), car->transform().forward()) > 0);
                return car->speed < 0.5f;
            },
            20.0f);
        // From 100 km/h, or 27.8 m/s, the limits of 30 m and 62 m stand for mean decelerations of
        // about 12.9 and 6.2 m/s².
        const float distance = glm::length(car->transform().position() - from);
        EXPECT_LT(car->speed, 0.5f);
        EXPECT_GT(distance, 30.0f) << "brakes, not a wall";
        EXPECT_LT(distance, 62.0f) << "about 50 m from 100 km/h";
        EXPECT_FALSE(reversedMoving);
        // Down through the gears as it slowed; once stopped, the held backward throttle selects reverse.
        if (!gears.empty() && gears.back() == -1) gears.pop_back();
        // Stops the test here if nothing is left, because back() on an empty vector is undefined.
        ASSERT_FALSE(gears.empty());
        EXPECT_EQ(gears.back(), 1) << "shifted down as it slowed";
        for (std::size_t i = 1; i < gears.size(); ++i)
            EXPECT_EQ(gears[i], gears[i - 1] - 1) << "one gear at a time, never back up";
        engine::destroy(car->gameObject());
        run(kDt);
    }
}

TEST_F(CarTest, BackwardThrottleAfterAStopReversesAndForwardThrottleBrakesThenDrives) {
    CarController* car = makeCar(CarSpec::hatchback(), {0, 0, 0});
    run(0.5f);
    // From a standstill there is nothing to brake, so the same throttle that slowed the car in the
    // test above now selects reverse.
    car->accel = -1.0f;
    run(3.0f);
    EXPECT_FALSE(car->Backward) << "clear while reverse is engaged";
    EXPECT_EQ(car->gear, -1);
    EXPECT_GT(car->speed, 8.0f);
    EXPECT_LE(car->speed, CarSpec::hatchback().reverseTopSpeed + 1.0f);
    // Speed is positive in reverse too, so the direction has to be read from the position.
    EXPECT_LT(car->transform().position().z, -3.0f) << "it went backwards";

    // Forward throttle while rolling back brakes first: still in reverse until it has stopped.
    car->accel = 1.0f;
    // Kept short, so that the car is looked at while it is still rolling backwards.
    run(0.3f);
    EXPECT_FALSE(car->Backward);
    EXPECT_LT(glm::dot(car->body()->velocity(), car->transform().forward()), 0.0f);
    run(4.0f);
    EXPECT_TRUE(car->Backward);
    EXPECT_GE(car->gear, 1);
    EXPECT_GT(glm::dot(car->body()->velocity(), car->transform().forward()), 5.0f);
}

TEST_F(CarTest, AFullLockTurnAt60DoesNotRollIt) {
    for (const SpecCase& c : allCars())
        for (float side : {1.0f, -1.0f}) {
            SCOPED_TRACE(std::string(c.name) + (side > 0 ? " right" : " left"));
            CarController* car = makeCar(c.spec, {0, 0, 0});
            run(0.3f);
            car->accel = 1.0f;
            runUntil([&] { return car->speed >= 60.0f; }, 20.0f);
            // Eased off after reaching 60 km/h, so the turn is made under light power instead of
            // full acceleration.
            car->accel = 0.4f;
            car->steer = side;
            float worstRoll = 0.0f;
            float yawTurned = 0.0f;
            vec3 heading = car->transform().forward();
            for (float t = 0.0f; t < 5.0f; t += kDt) {
                engine_->frame(kDt);
                worstRoll = std::max(worstRoll, std::abs(rollDegrees(car->transform())));
                const vec3 f = car->transform().forward();
                // Adds up the signed turn of each frame, so the total goes on past 180 degrees
                // where comparing the first and last headings would wrap. A heading going from +z
                // one degree towards +x gives a cross product of +sin 1° in y, so right turns
                // count as positive. The clamp keeps rounding from pushing asin out of its range.
                yawTurned += glm::degrees(std::asin(std::clamp(glm::cross(heading, f).y, -1.0f, 1.0f)));
                heading = f;
            }
            EXPECT_LT(worstRoll, 8.0f) << "stays flat on its wheels";
            EXPECT_GT(car->transform().up().y, 0.98f);
            // Positive steering turns right: the heading turns about +y.
            EXPECT_GT(yawTurned * side, 90.0f) << "it did turn";
            engine::destroy(car->gameObject());
            run(kDt);
        }
}

TEST_F(CarTest, TheHandbrakeAtSpeedSlidesItButOrdinaryDrivingDoesNot) {
    struct Case {
        const char* what;
        float speed;
        float steer;
        bool handbrake;
        bool slides;
    };
    const Case cases[] = {
        {"handbrake turn at 70", 70.0f, 1.0f, true, true},
        {"handbrake turn at 50, left", 50.0f, -1.0f, true, true},
        {"a bend at 50", 50.0f, 0.12f, false, false},
        {"a junction at 15", 15.0f, 1.0f, false, false},
        {"straight braking at 80", 80.0f, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CarController* car = makeCar(CarSpec::hatchback(), {0, 0, 0});
        run(0.3f);
        car->accel = 1.0f;
        runUntil([&] { return car->speed >= c.speed; }, 25.0f);
        // The case without steering is the braking one, so it gets full backward throttle; the
        // others hold a light throttle through the turn.
        car->accel = c.steer == 0.0f ? -1.0f : 0.2f;
        car->steer = c.steer;
        car->brake = c.handbrake;
        bool slid = false;
        float worstSlip = 0.0f;
        for (float t = 0.0f; t < 1.5f; t += kDt) {
            engine_->frame(kDt);
            // Latched, because a slide may be over before the 1.5 seconds are.
            slid = slid || car->isSliding;
            // Measured from the motion itself, so the controller's own isSliding flag is checked
            // against something independent. A slide must pass 20 degrees and ordinary driving
            // stay under 10, which leaves a clear gap between the two.
            worstSlip = std::max(worstSlip, rearSlipDegrees(*car));
        }
        EXPECT_EQ(slid, c.slides);
        if (c.slides)
            EXPECT_GT(worstSlip, 20.0f) << "the tail came round";
        else
            EXPECT_LT(worstSlip, 10.0f);
        EXPECT_GT(car->transform().up().y, 0.95f) << "on its wheels";
        engine::destroy(car->gameObject());
        run(kDt);
    }
}

TEST_F(CarTest, TheWheelMeshesSpinWithTheRoadAndTheFrontOnesSteer) {
    const CarSpec spec = CarSpec::hatchback();
    CarController* car = makeCar(spec, {0, 0, 0});
    run(0.3f);
    car->accel = 0.5f;
    runUntil([&] { return car->speed >= 20.0f; }, 10.0f);
    car->accel = 0.1f;
    car->steer = 0.5f;
    // The spin angle of a rear wheel over a quarter second, measured from its up axis about its axle.
    auto spinOf = [&](engine::Transform& w) {
        // Taking the car's rotation out first leaves only the wheel's turn relative to the body.
        // Spun by an angle about x, the up axis becomes (0, cos, sin), so atan2 of z and y gives
        // that angle back, growing as the top tips forwards.
        const glm::quat local = glm::inverse(car->transform().rotation()) * w.rotation();
        const vec3 up = local * vec3(0, 1, 0);
        return std::atan2(up.z, up.y);
    };
    engine::Transform* rear = car->wheels[2].get();
    float turned = 0.0f;
    float last = spinOf(*rear);
    const vec3 start = car->transform().position();
    for (float t = 0.0f; t < 0.5f; t += kDt) {
        engine_->frame(kDt);
        const float now = spinOf(*rear);
        float d = now - last;
        // The angle jumps at half a turn: going from 3.1 to -3.1 reads as -6.2, and adding a full
        // turn makes it the true step of about 0.08. This holds as long as a wheel turns less than
        // half a revolution in a frame.
        if (d > glm::pi<float>()) d -= glm::two_pi<float>();
        if (d < -glm::pi<float>()) d += glm::two_pi<float>();
        turned += d;
        last = now;
    }
    // A straight line between the two positions of the car's centre, while the steered car follows
    // an arc and the wheel a path of its own; the 15 % tolerance below leaves room for that.
    const float travelled = glm::length(car->transform().position() - start);
    // Rolling forward tips a wheel's top forwards: its spin is the distance over the radius.
    EXPECT_NEAR(turned, travelled / spec.wheelRadius, 0.15f * travelled / spec.wheelRadius);
    EXPECT_GT(car->steerAngle, 5.0f);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        engine::Transform& w = *car->wheels[static_cast<std::size_t>(i)];
        const glm::quat local = glm::inverse(car->transform().rotation()) * w.rotation();
        const vec3 f = local * vec3(0, 0, 1);
        const float yaw = glm::degrees(std::atan2(f.x, f.z));
        if (i < 2) {
            EXPECT_NEAR(yaw, glm::degrees(car->vehicle()->steering(i)), 0.1f) << "the mesh shows the wheel";
            // The steering angle is one figure for both front wheels, which are turned by
            // different amounts, so the tolerance is wider than against the wheel's own angle.
            EXPECT_NEAR(yaw, car->steerAngle, 3.0f) << "front wheels turn with the steering, to the right";
        } else
            EXPECT_NEAR(yaw, 0.0f, 0.5f) << "rear wheels point ahead";
        // The road is at y = 0, so a wheel standing on it has its centre one radius up.
        EXPECT_NEAR(w.position().y, spec.wheelRadius, 0.06f) << "on the road";
    }
    // Turning right, the right wheel is the inner one and turns tighter.
    EXPECT_GT(car->vehicle()->steering(1), car->vehicle()->steering(0));
    EXPECT_EQ(car->frontLeftWheel(), car->wheels[0].get());
    EXPECT_LT(car->transform().inverseTransformPoint(car->frontLeftWheel()->position()).x, 0.0f)
        << "on the left";
}

TEST_F(CarTest, ItDrivesALoopOfWaypointsAndStaysInItsLane) {
    // A rounded rectangle 120 m by 70 m with corners of 25 m radius, as waypoints.
    std::vector<vec3> loop;
    const float halfX = 60.0f, halfZ = 35.0f, corner = 25.0f;
    // Nine points at steps of 11.25 degrees, with the angle measured from +z towards +x. The first
    // arc, centred on (35, 0, 10), runs from (35, 0, 35) to (60, 0, 10).
    auto addArc = [&](vec3 centre, float from) {
        for (int i = 0; i <= 8; ++i) {
            const float a = glm::radians(from + 90.0f * static_cast<float>(i) / 8.0f);
            loop.push_back(centre + corner * vec3(std::sin(a), 0.0f, std::cos(a)));
        }
    };
    // The order of the arcs matters: the straights are simply the gaps between the end of one arc
    // and the start of the next, the last one closing back to the first.
    addArc({halfX - corner, 0, halfZ - corner}, 0.0f);
    addArc({halfX - corner, 0, -halfZ + corner}, 90.0f);
    addArc({-halfX + corner, 0, -halfZ + corner}, 180.0f);
    addArc({-halfX + corner, 0, halfZ - corner}, 270.0f);
    // Dense points along the straights too, for the lane check.
    std::vector<vec3> path;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const vec3 a = loop[i], b = loop[(i + 1) % loop.size()];
        // Pieces of about 2 m: the 70 m straight gives 35, and a 4.9 m step of an arc gives 2. The
        // end point is left to the next segment, which starts with it, so no point appears twice;
        // a repeated point would make a segment of no length and a division by zero in laneOffset.
        const int n = std::max(1, static_cast<int>(glm::length(b - a) / 2.0f));
        for (int k = 0; k < n; ++k)
            path.push_back(a + (b - a) * (static_cast<float>(k) / static_cast<float>(n)));
    }
    auto laneOffset = [&](vec3 p) {
        p.y = 0.0f;
        float best = 1e9f;
        for (std::size_t i = 0; i < path.size(); ++i) {
            const vec3 a = path[i], b = path[(i + 1) % path.size()];
            const vec3 ab = b - a;
            // Projects the position onto the segment and holds the result between its ends, so
            // beyond an end the distance is to the end point and not to the line carried on.
            const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            best = std::min(best, glm::length(p - (a + ab * t)));
        }
        return best;
    };

    struct Case {
        const char* name;
        CarSpec spec;
        float cruise;
    };
    const Case cases[] = {{"hatchback", CarSpec::hatchback(), 40.0f},
                          {"police", CarSpec::police(), 45.0f},
                          {"van", CarSpec::van(), 35.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start where the top straight meets a corner, heading along it (+x): every corner is a right turn.
        const vec3 start = path.front();
        CarController* car = makeCar(c.spec, start, 90.0f);
        std::size_t target = 0;
        float worst = 0.0f;
        float travelled = 0.0f;
        vec3 last = car->transform().position();
        for (float t = 0.0f; t < 60.0f; t += kDt) {
            // A simple driver: aim at a point a few metres ahead on the path, hold the cruising speed.
            const vec3 p = car->transform().position();
            // Looks further ahead the faster it goes: at 40 km/h, 6 m plus 0.6 seconds of travel,
            // about 12.7 m.
            const float lookahead = 6.0f + car->speed / 3.6f * 0.6f;
            // The target only moves forward along the loop, wrapping at the end, so the car cannot
            // turn back for a point it has passed. The search ends because the loop is far wider
            // than the lookahead.
            while (glm::length(vec3(path[target].x - p.x, 0.0f, path[target].z - p.z)) < lookahead)
                target = (target + 1) % path.size();
            const vec3 local = car->transform().inverseTransformPoint(path[target]);
            // The bearing of the target in the car's own space, with full lock from 20 degrees: a
            // point 1 m to the right and 10 m ahead is at 5.7 degrees and gives 0.29.
            car->steer = std::clamp(std::atan2(local.x, local.z) / glm::radians(20.0f), -1.0f, 1.0f);
            car->accel = std::clamp((c.cruise - car->speed) / 10.0f, -1.0f, 1.0f);
            engine_->frame(kDt);
            if (t > 1.0f) worst = std::max(worst, laneOffset(car->transform().position()));
            // Summed frame by frame, because after a whole lap the car is back near its start and
            // the straight distance says little.
            travelled += glm::length(car->transform().position() - last);
            last = car->transform().position();
        }
        // The length of the closed path, about 337 m, so 1.3 laps are some 438 m in the 60
        // seconds, a mean of about 26 km/h.
        float perimeter = 0.0f;
        for (std::size_t i = 0; i < path.size(); ++i)
            perimeter += glm::length(path[(i + 1) % path.size()] - path[i]);
        EXPECT_GT(travelled, 1.3f * perimeter) << "round the loop more than once";
        EXPECT_LT(worst, 3.5f) << "never more than a lane's width off the line";
        EXPECT_GT(car->transform().up().y, 0.98f);
        engine::destroy(car->gameObject());
        run(kDt);
    }
}

} // namespace
} // namespace vehicle_test
