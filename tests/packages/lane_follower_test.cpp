// The traffic driver on the generated city's lanes, steering a simple car: a kinematic bicycle with
// limited acceleration, braking and steering rate, stepped at 60 Hz, its lights run by the engine in game
// time. It keeps its lane through the junctions, stops on red and goes on green, keeps its distance,
// stops for a person, gives way where no light rules and plans random turns that a seed repeats.
#include "content/city/CityGenerator.h"
#include "content/city/CityStreets.h"

#include "packages/streets/SignalPlanner.h"
#include "packages/streets/TrafficLights.h"
#include "packages/vehicles/LaneFollower.h"

#include "bench/AllocCounter.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

using packages::DriveCommand;
using packages::Lane;
using packages::LaneFollower;
using packages::LaneFollowerParams;
using packages::LaneKind;
using packages::LightState;
using packages::StopReason;
using packages::StreetNetwork;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kSteerRate = 1.2f; // rad/s the test car's wheels turn at

const StreetNetwork& city() {
    static const StreetNetwork net =
        content::buildStreetNetwork(content::generateCity(content::CityParams::load()));
    return net;
}

// The city with the lights of some junctions (all when none is named) switched off.
std::shared_ptr<StreetNetwork> withoutLights(std::vector<int> junctions = {}) {
    auto net = std::make_shared<StreetNetwork>(city());
    for (std::size_t j = 0; j < net->junctions.size(); ++j)
        if (junctions.empty() ||
            std::find(junctions.begin(), junctions.end(), static_cast<int>(j)) != junctions.end())
            net->junctions[j].signals = -1;
    return net;
}

// The network the lights of the next scene run.
std::shared_ptr<const StreetNetwork>& sceneNetwork() {
    static std::shared_ptr<const StreetNetwork> net;
    return net;
}
const engine::SceneRegistration streetsWorld({"LaneFollowerStreets"}, [] {
    engine::GameObject::create("Lights")->addComponent<packages::TrafficLights>()->network = sceneNetwork();
});

glm::vec3 flatDir(glm::vec3 v) {
    v.y = 0.0f;
    return glm::normalize(v);
}

// A kinematic bicycle: the rear axle moves along the heading, the heading turns with speed and steer.
struct Car {
    LaneFollowerParams p;
    glm::vec3 rear{0.0f};
    float yaw = 0.0f; // radians about +Y, 0 facing +Z, rising to the right
    float speed = 0.0f;
    float wheels = 0.0f; // front wheel angle

    glm::vec3 forward() const { return {std::sin(yaw), 0.0f, std::cos(yaw)}; }
    glm::vec3 centre() const { return rear + forward() * (p.wheelBase * 0.5f); }
    glm::vec3 front() const { return centre() + forward() * (p.length * 0.5f); }
    void put(glm::vec3 centre, glm::vec3 facing, float v) {
        facing = flatDir(facing);
        yaw = std::atan2(facing.x, facing.z);
        rear = centre - forward() * (p.wheelBase * 0.5f);
        speed = v;
        wheels = 0.0f;
    }
    void step(const DriveCommand& c, float dt) {
        const float want = std::clamp(c.steer, -1.0f, 1.0f) * p.maxSteerAngle;
        wheels += std::clamp(want - wheels, -kSteerRate * dt, kSteerRate * dt);
        const float a =
            std::clamp(c.throttle, 0.0f, 1.0f) * p.maxAccel - std::clamp(c.brake, 0.0f, 1.0f) * p.maxBrake;
        speed = std::max(0.0f, speed + a * dt);
        yaw += speed * std::tan(wheels) / p.wheelBase * dt;
        rear += forward() * (speed * dt);
    }
};

class Streets;

// The test's answers to a driver: the other cars and the people of the street, the lights of the scene.
class Sense : public packages::TrafficSense {
public:
    Sense(Streets& s, int self) : streets_(s), self_(self) {}
    LightState lightAt(int lane) override;
    packages::SensedObstacle vehicleAhead(const packages::LanePath& path, float halfWidth) override;
    packages::SensedObstacle personAhead(const packages::LanePath& path, float halfWidth) override;
    int junctionTraffic(int connector, packages::JunctionVehicle* out, int capacity) override;

private:
    Streets& streets_;
    int self_;
};

struct Driven {
    Car car;
    LaneFollower driver;
    DriveCommand last;
    bool scripted = false; // the test drives its pedals; the driver only steers
    float scriptedSpeed = 0.0f;
};

// The street scene: an engine running the lights in game time, cars with drivers and people.
class Streets {
public:
    explicit Streets(std::shared_ptr<const StreetNetwork> network = nullptr)
        : net(network ? std::move(network) : std::make_shared<StreetNetwork>(city())) {
        engine::Debug::setEcho(false);
        sceneNetwork() = net;
        engine.loadSceneNow("LaneFollowerStreets");
        lights = engine.findObjectOfType<packages::TrafficLights>();
    }
    ~Streets() { engine::Debug::setEcho(true); }

    // A car on `lane`, `before` metres short of its end, at speed v; its driver follows `route` when given.
    Driven& add(int lane, float before, float v, std::uint32_t seed, std::vector<int> route = {}) {
        const Lane& l = net->lanes.lane(lane);
        const packages::LanePoint at = net->lanes.pointAt(lane, l.length - before);
        cars.push_back(std::make_unique<Driven>(Driven{Car{}, LaneFollower(*net, seed), {}}));
        Driven& d = *cars.back();
        d.car.put(at.point, at.direction, v);
        EXPECT_TRUE(d.driver.place(d.car.centre(), d.car.forward()));
        EXPECT_EQ(d.driver.state().lane, lane);
        if (!route.empty()) {
            EXPECT_TRUE(d.driver.follow(route));
        }
        senses.push_back(std::make_unique<Sense>(*this, static_cast<int>(cars.size()) - 1));
        return d;
    }
    void step() {
        for (std::size_t i = 0; i < cars.size(); ++i) {
            Driven& d = *cars[i];
            d.last = d.driver.update(d.car.centre(), d.car.forward(), d.car.speed, *senses[i]);
            if (d.scripted) {
                const float a = 2.0f * (d.scriptedSpeed - d.car.speed);
                d.last.throttle = std::clamp(a / d.car.p.maxAccel, 0.0f, 1.0f);
                d.last.brake = std::clamp(-a / d.car.p.maxBrake, 0.0f, 1.0f);
            }
        }
        for (auto& d : cars)
            d->car.step(d->last, kDt);
        engine.frame(kDt);
    }
    // The distance along the first car's path from its front bumper to the rear of the second; it is
    // negative when the bodies overlap and huge when the second is not on the first's path.
    float gap(const Driven& a, const Driven& b) const {
        const float along = a.driver.path().along(b.car.centre(), 1.0f);
        if (along < 0.0f)
            return glm::distance(a.car.centre(), b.car.centre()) < a.car.p.length ? -1.0f : 1e9f;
        return along - a.car.p.length * 0.5f - b.car.p.length * 0.5f;
    }

    std::shared_ptr<const StreetNetwork> net;
    engine::Engine engine;
    packages::TrafficLights* lights = nullptr;
    std::vector<std::unique_ptr<Driven>> cars;
    std::vector<std::unique_ptr<Sense>> senses;
    std::vector<glm::vec3> people;
};

LightState Sense::lightAt(int lane) {
    return streets_.lights->lightAt(lane);
}

packages::SensedObstacle Sense::vehicleAhead(const packages::LanePath& path, float halfWidth) {
    packages::SensedObstacle best;
    for (std::size_t i = 0; i < streets_.cars.size(); ++i) {
        if (static_cast<int>(i) == self_) continue;
        const Car& c = streets_.cars[i]->car;
        const float d = path.along(c.centre(), halfWidth + c.p.width * 0.5f);
        if (d < 0.0f || d >= best.distance) continue;
        best.distance = d;
        best.speed = c.speed * glm::dot(c.forward(), path.directionAt(d));
        best.length = c.p.length;
    }
    return best;
}

packages::SensedObstacle Sense::personAhead(const packages::LanePath& path, float halfWidth) {
    packages::SensedObstacle best;
    for (const glm::vec3& p : streets_.people) {
        const float d = path.along(p, halfWidth);
        if (d >= 0.0f && d < best.distance) best.distance = d;
    }
    return best;
}

int Sense::junctionTraffic(int connector, packages::JunctionVehicle* out, int capacity) {
    const packages::LaneGraph& g = streets_.net->lanes;
    const int junction = g.lane(connector).junction;
    int n = 0;
    for (std::size_t i = 0; i < streets_.cars.size() && n < capacity; ++i) {
        if (static_cast<int>(i) == self_) continue;
        const Driven& d = *streets_.cars[i];
        const int lane = d.driver.state().lane;
        if (lane < 0) continue;
        const Lane& l = g.lane(lane);
        if (l.junction != junction) continue;
        if (l.kind != LaneKind::Road) {
            if (packages::SignalPlanner::movementsConflict(g, connector, lane))
                out[n++] = {true, 0.0f, d.car.speed, l.from};
        } else if (d.driver.lanes().size() > 1 &&
                   packages::SignalPlanner::movementsConflict(g, connector, d.driver.lanes()[1])) {
            const float toEntry = l.length - d.driver.state().laneDistance - d.car.p.length * 0.5f;
            out[n++] = {false, toEntry, d.car.speed, lane};
        }
    }
    std::sort(out, out + n, [](const auto& a, const auto& b) { return a.distance < b.distance; });
    return n;
}

// The connector a road lane's driver takes next, or -1.
int nextConnector(const LaneFollower& f) {
    const auto lanes = f.lanes();
    if (lanes.size() < 2) return -1;
    return city().lanes.lane(lanes[0]).kind == LaneKind::Road ? lanes[1] : -1;
}

// How far the front bumper is past the start of `lane` (negative before it).
float pastStart(const Car& c, const Lane& lane) {
    const glm::vec3 start = lane.points.front();
    const glm::vec3 dir = flatDir(lane.points[1] - lane.points[0]);
    return glm::dot(c.front() - start, dir);
}

// Signalised junctions' road lanes into them, longest first.
std::vector<int> signalledApproaches() {
    std::vector<int> lanes;
    for (const auto& stop : city().stopLines)
        lanes.push_back(stop.lane);
    std::sort(lanes.begin(), lanes.end(),
              [](int a, int b) { return city().lanes.lane(a).length > city().lanes.lane(b).length; });
    return lanes;
}

struct DriveCase {
    glm::vec3 start;
    std::uint32_t seed;
    bool lights;      // the city's lights, or all of them off (so no long waits at red)
    int minJunctions; // junctions crossed in the two minutes, at least
};

class TwoMinutes : public ::testing::TestWithParam<DriveCase> {};

TEST_P(TwoMinutes, KeepsItsLaneThroughManyJunctionsAndNeverRunsARedLight) {
    Streets streets(GetParam().lights ? nullptr : withoutLights());
    const packages::LanePoint start = city().lanes.nearest(GetParam().start);
    ASSERT_EQ(city().lanes.lane(start.lane).kind, LaneKind::Road);
    Driven& d =
        streets.add(start.lane, city().lanes.lane(start.lane).length - start.distance, 0.0f, GetParam().seed);
    std::set<int> junctions;
    int connectors = 0, lastLane = d.driver.state().lane;
    float driven = 0.0f, worst = 0.0f, frontPast = -1e9f;
    int watched = -1;
    for (int frame = 0; frame < 120 * 60; ++frame) {
        const glm::vec3 before = d.car.centre();
        // The front bumper crossing a stop line: never on red.
        const int ahead = nextConnector(d.driver);
        const packages::JunctionSignals* sig =
            ahead >= 0 ? streets.net->signalsOf(city().lanes.lane(ahead).junction) : nullptr;
        if (ahead != watched) {
            watched = ahead;
            frontPast = -1e9f;
        }
        if (sig != nullptr && sig->controls(ahead)) {
            const float past = pastStart(d.car, city().lanes.lane(ahead));
            if (frontPast <= 0.0f && past > 0.0f) {
                ASSERT_NE(streets.lights->lightAt(ahead), LightState::Red)
                    << "ran the red into lane " << ahead << " at " << frame * kDt << " s";
            }
            frontPast = past;
        }
        streets.step();
        driven += glm::distance(before, d.car.centre());
        const int lane = d.driver.state().lane;
        ASSERT_GE(lane, 0) << "lost at " << frame * kDt << " s";
        if (lane != lastLane) {
            const Lane& l = city().lanes.lane(lane);
            if (l.kind != LaneKind::Road) {
                ++connectors;
                junctions.insert(l.junction);
            }
            lastLane = lane;
        }
        // Off the junctions: on the lane the driver keeps, near its centre line, going its way. A road
        // lane of a few metres between a turning circle and a junction counts as part of the junctions.
        const packages::LanePoint near = city().lanes.nearest(d.car.centre());
        const Lane& on = city().lanes.lane(lane);
        if (on.kind != LaneKind::Road || on.length < 8.0f ||
            city().lanes.lane(near.lane).kind != LaneKind::Road)
            continue;
        ASSERT_EQ(near.lane, lane) << "at " << frame * kDt << " s";
        ASSERT_GT(glm::dot(near.direction, d.car.forward()), 0.25f)
            << "against the lane at " << frame * kDt << " s";
        worst = std::max(worst, near.offset);
        ASSERT_LE(near.offset, 1.2f) << "on lane " << lane << " at " << frame * kDt << " s";
    }
    EXPECT_EQ(d.driver.state().recoveries, 0);
    EXPECT_GE(connectors, GetParam().minJunctions);
    EXPECT_GE(static_cast<int>(junctions.size()), GetParam().minJunctions * 3 / 4);
    EXPECT_GT(driven, 60.0f * static_cast<float>(GetParam().minJunctions));
    RecordProperty("worstOffset", std::to_string(worst));
}

INSTANTIATE_TEST_SUITE_P(City, TwoMinutes,
                         ::testing::Values(DriveCase{{20.0f, -100.0f, -150.0f}, 1u, true, 3},
                                           DriveCase{{-250.0f, -96.0f, -380.0f}, 7u, true, 3},
                                           DriveCase{{340.0f, -91.13f, 200.0f}, 42u, true, 3},
                                           DriveCase{{20.0f, -100.0f, -150.0f}, 1u, false, 12},
                                           DriveCase{{-250.0f, -96.0f, -380.0f}, 7u, false, 12},
                                           DriveCase{{340.0f, -91.13f, 200.0f}, 42u, false, 12},
                                           DriveCase{{-100.0f, -100.0f, 50.0f}, 5u, false, 12}));

// The first time at or after `from` (within a cycle) that `connector`'s light turns to `state`.
float turnsTo(const packages::JunctionSignals& s, int connector, LightState state, float from) {
    const float step = 0.02f;
    for (float t = from; t < from + s.cycleLength() + 1.0f; t += step)
        if (s.movementState(connector, t) == state && s.movementState(connector, t - step) != state) return t;
    ADD_FAILURE() << "lane " << connector << " never turns " << packages::lightStateName(state);
    return from;
}

struct LightCase {
    int approach;  // which of the long approaches to signalled junctions
    float before;  // metres from the car's centre to the stop line
    float speed;   // at the start
    LightState at; // the light, just changed to this, at the start
    bool stops;    // whether the car stops at the line before it goes on
};

class AtTheLights : public ::testing::TestWithParam<LightCase> {};

TEST_P(AtTheLights, StopsShortOfTheLineOnRedAndGoesOnGreen) {
    const LightCase& c = GetParam();
    const std::vector<int> approaches = signalledApproaches();
    ASSERT_GT(approaches.size(), 3u);
    const int lane = approaches[static_cast<std::size_t>(c.approach)];
    const Lane& in = city().lanes.lane(lane);
    ASSERT_GT(in.length, c.before + 5.0f);
    const int connector = in.next.front();
    const packages::JunctionSignals* s = city().signalsOf(in.junction);
    ASSERT_NE(s, nullptr);
    Streets streets;
    streets.lights->clock = turnsTo(*s, connector, c.at, 0.0f) + 0.01f;
    Driven& d = streets.add(lane, c.before, c.speed, 3u, {lane, connector});
    const Lane& movement = city().lanes.lane(connector);
    bool stopped = false, crossed = false;
    float greenAt = -1.0f;
    for (int frame = 0; frame < 150 * 60 && !crossed; ++frame) {
        const float t = static_cast<float>(frame) * kDt;
        const LightState light = streets.lights->lightAt(connector);
        const float past = pastStart(d.car, movement);
        if (past > 0.0f) {
            crossed = true;
            EXPECT_NE(light, LightState::Red) << "over the line on red at " << t << " s";
            if (c.stops) {
                ASSERT_GE(greenAt, 0.0f);
                EXPECT_LT(t - greenAt, 6.0f) << "slow off the line";
            }
            break;
        }
        if (light == LightState::Green && greenAt < 0.0f && stopped) greenAt = t;
        if (d.car.speed < 0.01f && light != LightState::Green && frame > 0 && !stopped) {
            stopped = true;
            EXPECT_GT(past, -3.0f) << "stopped well short of the line";
            EXPECT_EQ(d.driver.state().reason, StopReason::Light);
        }
        streets.step();
    }
    EXPECT_TRUE(crossed);
    EXPECT_EQ(stopped, c.stops);
}

INSTANTIATE_TEST_SUITE_P(City, AtTheLights,
                         ::testing::Values(LightCase{0, 60.0f, 13.9f, LightState::Red, true},
                                           LightCase{1, 40.0f, 8.0f, LightState::Red, true},
                                           LightCase{2, 25.0f, 0.0f, LightState::Red, true},
                                           LightCase{3, 15.0f, 13.9f, LightState::Red, true}, // a hard stop
                                           LightCase{0, 60.0f, 13.9f, LightState::Amber, true},
                                           LightCase{1, 9.0f, 13.9f, LightState::Amber,
                                                     false}, // too late to stop
                                           LightCase{2, 50.0f, 13.9f, LightState::Green, false}));

struct GapCase {
    float gap;         // bumper to bumper at the start, metres
    float speed;       // of the car behind at the start
    float lead;        // the speed the car in front keeps
    float leadStops;   // seconds after which the car in front stops; negative: it never does
    float least, most; // the gap at the end, metres
};

class BehindACar : public ::testing::TestWithParam<GapCase> {};

TEST_P(BehindACar, KeepsItsDistanceAndNeverTouches) {
    const GapCase& c = GetParam();
    Streets streets(withoutLights());
    // The longest road lane, both cars near its start, the same way on.
    int lane = 0;
    for (std::size_t i = 0; i < city().lanes.size(); ++i)
        if (city().lanes.lane(static_cast<int>(i)).kind == LaneKind::Road &&
            city().lanes.lane(static_cast<int>(i)).length > city().lanes.lane(lane).length)
            lane = static_cast<int>(i);
    const float length = city().lanes.lane(lane).length;
    ASSERT_GT(length, 100.0f);
    Driven& back = streets.add(lane, length - 3.0f, c.speed, 11u);
    Driven& front = streets.add(lane, length - 3.0f - 4.5f - c.gap, c.lead, 12u);
    const std::vector<int> route(front.driver.lanes().begin(), front.driver.lanes().end());
    ASSERT_TRUE(back.driver.follow(route));
    front.scripted = true;
    front.scriptedSpeed = c.lead;
    float least = 1e9f;
    for (int frame = 0; frame < 30 * 60; ++frame) {
        if (c.leadStops >= 0.0f && static_cast<float>(frame) * kDt >= c.leadStops) front.scriptedSpeed = 0.0f;
        streets.step();
        const float gap = streets.gap(back, front);
        ASSERT_LT(gap, 1e8f) << "the car in front left the path at " << frame * kDt << " s";
        least = std::min(least, gap);
        ASSERT_GT(gap, 1.0f) << "at " << frame * kDt << " s";
    }
    const float gap = streets.gap(back, front);
    EXPECT_GE(gap, c.least);
    EXPECT_LE(gap, c.most);
    EXPECT_NEAR(back.car.speed, front.car.speed, 0.5f);
    if (front.car.speed < 0.1f) {
        EXPECT_EQ(back.driver.state().reason, StopReason::CarAhead);
    }
    RecordProperty("leastGap", std::to_string(least));
}

INSTANTIATE_TEST_SUITE_P(
    City, BehindACar,
    ::testing::Values(GapCase{30.0f, 13.9f, 6.0f, -1.0f, 4.0f + 6.0f * 1.4f, 4.0f + 6.0f * 2.2f},
                      GapCase{15.0f, 10.0f, 8.0f, 3.0f, 3.0f, 6.0f},
                      GapCase{8.0f, 0.0f, 0.0f, 0.0f, 3.0f, 6.0f},
                      GapCase{60.0f, 16.0f, 0.0f, 0.0f, 3.0f, 6.0f},
                      GapCase{5.0f, 12.0f, 12.0f, 1.0f, 2.0f, 6.0f})); // too close, and it brakes

struct PersonCase {
    float ahead; // from the car's centre to the person, along the lane
    float aside; // the person's distance from the centre line
    float speed;
    bool stops;
};

class PersonInTheRoad : public ::testing::TestWithParam<PersonCase> {};

TEST_P(PersonInTheRoad, StopsShortOfThemAndGoesOnWhenTheyHaveGone) {
    const PersonCase& c = GetParam();
    Streets streets(withoutLights());
    int lane = -1; // a long road lane, the car near its start
    for (std::size_t i = 0; i < city().lanes.size() && lane < 0; ++i)
        if (city().lanes.lane(static_cast<int>(i)).kind == LaneKind::Road &&
            city().lanes.lane(static_cast<int>(i)).length > c.ahead + 20.0f)
            lane = static_cast<int>(i);
    ASSERT_GE(lane, 0);
    const float length = city().lanes.lane(lane).length;
    Driven& d = streets.add(lane, length - 3.0f, c.speed, 5u);
    const packages::LanePoint at = city().lanes.pointAt(lane, 3.0f + c.ahead);
    const glm::vec3 right(at.direction.z, 0.0f, -at.direction.x);
    streets.people.push_back(at.point + right * c.aside);
    float slowest = c.speed;
    for (int frame = 0; frame < 15 * 60; ++frame) {
        streets.step();
        const float toPerson = glm::dot(streets.people.front() - d.car.front(), at.direction);
        if (c.stops) {
            ASSERT_GT(toPerson, 1.5f) << "at " << frame * kDt << " s";
        }
        if (frame > 60 && toPerson > 0.0f) slowest = std::min(slowest, d.car.speed); // until past them
    }
    if (!c.stops) {
        EXPECT_GT(slowest, c.speed - 1.0f);
        return;
    }
    EXPECT_LT(d.car.speed, 0.01f);
    EXPECT_EQ(d.driver.state().reason, StopReason::Person);
    streets.people.clear();
    for (int frame = 0; frame < 5 * 60; ++frame)
        streets.step();
    EXPECT_GT(d.car.speed, 3.0f);
    EXPECT_EQ(d.driver.state().reason, StopReason::None);
}

INSTANTIATE_TEST_SUITE_P(City, PersonInTheRoad,
                         ::testing::Values(PersonCase{40.0f, 0.0f, 13.9f, true},
                                           PersonCase{25.0f, 1.2f, 8.0f, true},
                                           PersonCase{12.0f, 0.0f, 0.0f, true},
                                           PersonCase{20.0f, -0.8f, 13.9f, true},   // hard braking
                                           PersonCase{40.0f, 4.5f, 13.9f, false})); // on the pavement

// A junction of four arms with long approaches, its lights switched off.
int unsignalledJunction() {
    for (std::size_t j = 0; j < city().junctions.size(); ++j) {
        const auto& in = city().junctions[j].incoming;
        if (in.size() == 4 &&
            std::all_of(in.begin(), in.end(), [](int l) { return city().lanes.lane(l).length > 60.0f; }))
            return static_cast<int>(j);
    }
    return -1;
}

struct ArrivalCase {
    float beforeA, beforeB; // metres from each car's centre to its entry
    float speed;            // both cars' at the start
    bool together;          // they would meet in the junction: one must wait
};

class NoLights : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(NoLights, TwoCarsOnCrossingMovementsNeverBothEnterAndBothGetThrough) {
    const ArrivalCase& c = GetParam();
    const int junction = unsignalledJunction();
    ASSERT_GE(junction, 0);
    const auto net = withoutLights({junction});
    const packages::LaneGraph& g = net->lanes;
    // Every pair of crossing or merging movements from two different approaches.
    std::vector<std::pair<int, int>> pairs;
    const auto& incoming = net->junctions[static_cast<std::size_t>(junction)].incoming;
    for (std::size_t a = 0; a < incoming.size(); ++a)
        for (std::size_t b = a + 1; b < incoming.size(); ++b)
            for (int ma : g.nextLanes(incoming[a]))
                for (int mb : g.nextLanes(incoming[b]))
                    if (packages::SignalPlanner::movementsConflict(g, ma, mb)) pairs.push_back({ma, mb});
    ASSERT_GE(pairs.size(), 8u);
    int waited = 0;
    for (const auto& [ma, mb] : pairs) {
        Streets streets(net);
        const int la = g.lane(ma).from, lb = g.lane(mb).from;
        Driven& a = streets.add(la, c.beforeA, c.speed, 21u, {la, ma, g.lane(ma).to});
        Driven& b = streets.add(lb, c.beforeB, c.speed, 22u, {lb, mb, g.lane(mb).to});
        const auto inside = [&](const Driven& d, int movement, int approach) {
            const int lane = d.driver.state().lane;
            return lane == movement || (lane == approach && pastStart(d.car, g.lane(movement)) > 0.0f);
        };
        bool throughA = false, throughB = false, gaveWay = false;
        for (int frame = 0; frame < 40 * 60 && !(throughA && throughB); ++frame) {
            streets.step();
            ASSERT_FALSE(inside(a, ma, la) && inside(b, mb, lb))
                << "both in the junction, on " << ma << " and " << mb << " at " << frame * kDt << " s";
            throughA = throughA || a.driver.state().lane == g.lane(ma).to;
            throughB = throughB || b.driver.state().lane == g.lane(mb).to;
            gaveWay = gaveWay || a.driver.state().reason == StopReason::GiveWay ||
                      b.driver.state().reason == StopReason::GiveWay;
        }
        EXPECT_TRUE(throughA && throughB) << "stuck on " << ma << " and " << mb;
        waited += gaveWay;
    }
    if (c.together) {
        EXPECT_EQ(waited, static_cast<int>(pairs.size())) << "someone gave way each time";
    }
}

INSTANTIATE_TEST_SUITE_P(City, NoLights,
                         ::testing::Values(ArrivalCase{40.0f, 40.0f, 8.0f, true},
                                           ArrivalCase{30.0f, 34.0f, 8.0f, true},
                                           ArrivalCase{34.0f, 30.0f, 8.0f, true},
                                           ArrivalCase{8.0f, 8.0f, 0.0f, true}, // both waiting at the entry
                                           ArrivalCase{15.0f, 55.0f, 8.0f, false}));

// The movements a driver takes at junctions, in order, over a drive.
std::vector<int> turnsTaken(std::uint32_t seed, float seconds) {
    Streets streets(withoutLights());
    const packages::LanePoint start = city().lanes.nearest({20.0f, -100.0f, -150.0f});
    Driven& d = streets.add(start.lane, city().lanes.lane(start.lane).length - start.distance, 0.0f, seed);
    std::vector<int> taken;
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
        streets.step();
        const int lane = d.driver.state().lane;
        if (city().lanes.lane(lane).kind != LaneKind::Road && (taken.empty() || taken.back() != lane))
            taken.push_back(lane);
    }
    return taken;
}

TEST(LaneFollower, TurnsAtRandomButTheSameSeedTakesTheSameTurns) {
    const std::vector<int> first = turnsTaken(9u, 60.0f);
    ASSERT_GE(first.size(), 5u);
    EXPECT_EQ(turnsTaken(9u, 60.0f), first);
    std::set<std::vector<int>> ways{first};
    for (std::uint32_t seed : {10u, 11u, 12u, 13u})
        ways.insert(turnsTaken(seed, 60.0f));
    EXPECT_GE(ways.size(), 4u) << "five seeds, hardly any different turns";
    // Left, right and straight on all come up.
    std::set<int> sides;
    for (const auto& way : ways)
        for (int m : way) {
            const Lane& l = city().lanes.lane(m);
            if (l.kind != LaneKind::Connector) continue;
            const glm::vec3 in = flatDir(l.points[1] - l.points[0]);
            const glm::vec3 out = flatDir(l.points.back() - l.points[l.points.size() - 2]);
            const float turn = in.z * out.x - in.x * out.z;
            sides.insert(turn > 0.5f ? 1 : turn < -0.5f ? -1 : 0);
        }
    EXPECT_EQ(sides.size(), 3u);
}

struct PushCase {
    float aside; // metres the car is shoved to its right (negative: left)
    float turn;  // degrees it is spun round to its right
    bool resnaps;
};

class PushedOff : public ::testing::TestWithParam<PushCase> {};

TEST_P(PushedOff, FindsALaneGoingItsWayAndDrivesOnInIt) {
    const PushCase& c = GetParam();
    Streets streets(withoutLights());
    const packages::LanePoint start = city().lanes.nearest({20.0f, -100.0f, -150.0f});
    Driven& d = streets.add(start.lane, city().lanes.lane(start.lane).length - start.distance, 8.0f, 4u);
    for (int frame = 0; frame < 2 * 60; ++frame)
        streets.step();
    const glm::vec3 right(d.car.forward().z, 0.0f, -d.car.forward().x);
    const float yaw = d.car.yaw + glm::radians(c.turn);
    d.car.put(d.car.centre() + right * c.aside, {std::sin(yaw), 0.0f, std::cos(yaw)}, 0.0f);
    for (int frame = 0; frame < 10 * 60; ++frame)
        streets.step();
    EXPECT_EQ(d.driver.state().recoveries, c.resnaps ? 1 : 0);
    ASSERT_GE(d.driver.state().lane, 0);
    EXPECT_GT(d.car.speed, 3.0f);
    const packages::LanePoint near = city().lanes.nearest(d.car.centre());
    EXPECT_LT(near.offset, 1.2f);
    EXPECT_GT(glm::dot(near.direction, d.car.forward()), 0.7f);
}

INSTANTIATE_TEST_SUITE_P(
    City, PushedOff,
    ::testing::Values(PushCase{-2.0f, 0.0f, false},   // nudged towards the oncoming lane
                      PushCase{6.0f, 0.0f, true},     // over the next lane to the kerb: it takes that lane
                      PushCase{0.0f, 180.0f, true},   // spun round
                      PushCase{0.0f, 120.0f, true})); // slewed across the road

TEST(LaneFollower, FollowsOnlyARouteThatJoinsUp) {
    Streets streets(withoutLights());
    const packages::LanePoint start = city().lanes.nearest({20.0f, -100.0f, -150.0f});
    Driven& d = streets.add(start.lane, 30.0f, 0.0f, 4u);
    const int lane = start.lane;
    const int turn = city().lanes.nextLanes(lane).back();
    const int after = city().lanes.lane(turn).to;
    const std::vector<int> planned(d.driver.lanes().begin(), d.driver.lanes().end());
    struct Case {
        std::vector<int> route;
        bool taken;
    };
    const Case cases[] = {
        {{}, false},
        {{after}, false},            // does not follow the lane being driven
        {{lane, after}, false},      // skips the junction
        {{lane, turn, -5}, false},   // no such lane
        {{lane, turn, lane}, false}, // back where it came from
        {{turn, after}, true},       // from the lane after the current one
        {{lane, turn, after}, true}, // from the current one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d.driver.follow(c.route), c.taken) << c.route.size();
        const std::vector<int> now(d.driver.lanes().begin(), d.driver.lanes().end());
        if (!c.taken) {
            EXPECT_EQ(now, planned);
        } else {
            ASSERT_GE(now.size(), 3u);
            EXPECT_EQ(now[0], lane);
            EXPECT_EQ(now[1], turn);
            EXPECT_EQ(now[2], after);
        }
    }
}

TEST(LaneFollower, DrivingMakesNoAllocations) {
    Streets streets(withoutLights());
    const packages::LanePoint start = city().lanes.nearest({20.0f, -100.0f, -150.0f});
    streets.add(start.lane, city().lanes.lane(start.lane).length - start.distance, 8.0f, 1u);
    streets.add(start.lane, city().lanes.lane(start.lane).length - start.distance - 20.0f, 8.0f, 2u);
    streets.people.push_back(city().lanes.pointAt(start.lane, start.distance + 120.0f).point);
    for (int frame = 0; frame < 60; ++frame)
        streets.step();
    std::size_t allocations = 0;
    for (int frame = 0; frame < 30 * 60; ++frame) {
        {
            bench::AllocTrap trap;
            for (std::size_t i = 0; i < streets.cars.size(); ++i) {
                Driven& d = *streets.cars[i];
                d.last = d.driver.update(d.car.centre(), d.car.forward(), d.car.speed, *streets.senses[i]);
            }
            allocations += trap.count();
        }
        for (auto& d : streets.cars)
            d->car.step(d->last, kDt);
        streets.engine.frame(kDt);
        if (frame == 10 * 60) streets.people.clear();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(streets.cars.front()->car.speed + streets.cars.back()->car.speed, 1.0f) << "they drove";
}

} // namespace
