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
[[maybe_unused]] std::vector<int> signalledApproaches() {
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

} // namespace
