// The street network's own rules on small hand-laid networks: lane queries and routes, light
// timing, the planner's phases, random pavement points, and the lights running in game time.
#include "packages/streets/LaneMarkings.h"
#include "packages/streets/SignalPlanner.h"
#include "packages/streets/StreetNetwork.h"
#include "packages/streets/TrafficLights.h"

#include "engine/console/CommandRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

using glm::vec3;
using packages::JunctionSignals;
using packages::Lane;
using packages::LaneGraph;
using packages::LaneKind;
using packages::LightState;

Lane straight(vec3 a, vec3 b, float speed, LaneKind kind = LaneKind::Road) {
    Lane l;
    l.kind = kind;
    l.points = {a, (a + b) * 0.5f, b};
    l.speedLimit = speed;
    return l;
}

// A ring of four lanes round a square, 100 m a side, plus a slow shortcut from the first corner to
// the third and a lane no other lane leads to.
struct Ring {
    LaneGraph g;
    int south, east, north, west, shortcut, island;
    Ring() {
        south = g.add(straight({0, 0, 0}, {100, 0, 0}, 10));
        east = g.add(straight({100, 0, 0}, {100, 0, 100}, 10));
        north = g.add(straight({100, 0, 100}, {0, 0, 100}, 10));
        west = g.add(straight({0, 0, 100}, {0, 0, 0}, 10));
        shortcut = g.add(straight({0, 0, 0}, {100, 0, 100}, 1));
        island = g.add(straight({300, 0, 300}, {320, 0, 300}, 10));
        g.connect(south, east);
        g.connect(east, north);
        g.connect(north, west);
        g.connect(west, south);
        g.connect(west, shortcut);
        g.connect(shortcut, north);
        g.finish();
    }
};

TEST(LaneGraph, NearestPointGivesLaneDistanceAlongPointAndDirection) {
    Ring r;
    struct Case {
        vec3 query;
        int lane;
        float distance;
        vec3 point;
        vec3 direction;
    };
    const Case cases[] = {
        {{30, 0, -4}, r.south, 30, {30, 0, 0}, {1, 0, 0}},
        {{103, 5, 60}, r.east, 60, {100, 0, 60}, {0, 0, 1}},
        {{-2, 0, 80}, r.west, 20, {0, 0, 80}, {0, 0, -1}},
        {{310, 0, 290}, r.island, 10, {310, 0, 300}, {1, 0, 0}},
        {{2000, 0, 2000}, r.island, 20, {320, 0, 300}, {1, 0, 0}}, // far outside every cell
    };
    for (const Case& c : cases) {
        const packages::LanePoint p = r.g.nearest(c.query);
        EXPECT_EQ(p.lane, c.lane) << c.query.x << "," << c.query.z;
        EXPECT_NEAR(p.distance, c.distance, 1e-3f);
        EXPECT_NEAR(glm::distance(p.point, c.point), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(p.direction, c.direction), 0.0f, 1e-4f);
    }
}

TEST(LaneGraph, NearestFacingKeepsToLanesRunningThatWay) {
    Ring r;
    struct Case {
        vec3 query, facing;
        int lane;
        float offset;
    };
    const Case cases[] = {
        {{50, 0, 10}, {1, 0, 0}, r.south, 10},          // the nearest, and it runs that way
        {{50, 0, 10}, {-1, 0, 0}, r.north, 90},         // the south lane runs the other way
        {{50, 0, 10}, {-0.9f, 0, 0.436f}, r.north, 90}, // within 60 degrees of the north lane, not the east
        {{50, 0, 10}, {0, 0, -1}, r.west, 50},          // as the west lane runs
        {{50, 0, 10}, {0, 1, 0}, r.south, 10},          // no way on the ground: any lane
    };
    for (const Case& c : cases) {
        const packages::LanePoint p = r.g.nearestFacing(c.query, c.facing);
        EXPECT_EQ(p.lane, c.lane) << c.facing.x << "," << c.facing.z;
        EXPECT_NEAR(p.offset, c.offset, 1e-3f) << c.facing.x << "," << c.facing.z;
    }
    // On the square's diagonal, going along it: the shortcut.
    EXPECT_EQ(r.g.nearestFacing({50, 0, 50}, {1, 0, 1}).lane, r.shortcut);
    EXPECT_FALSE(LaneGraph().nearestFacing({0, 0, 0}, {1, 0, 0}).valid());
}

TEST(LaneGraph, RoutesWeighByTimeNotLengthAndReturnNothingWhenUnreachable) {
    Ring r;
    const auto at = [&](int lane, float d) { return r.g.pointAt(lane, d); };
    // From the west lane to the north lane: round by south and east (200 m at 10 m/s, 20 s) beats the
    // 141 m shortcut at 1 m/s.
    EXPECT_EQ(r.g.route(at(r.west, 50), at(r.north, 10)),
              (std::vector<int>{r.west, r.south, r.east, r.north}));
    // Speed the shortcut up and it wins.
    Ring fast;
    const_cast<Lane&>(fast.g.lane(fast.shortcut)).speedLimit = 30;
    EXPECT_EQ(fast.g.route(fast.g.pointAt(fast.west, 50), fast.g.pointAt(fast.north, 10)),
              (std::vector<int>{fast.west, fast.shortcut, fast.north}));
    // Ahead on the same lane: just that lane. Behind on it: once round.
    EXPECT_EQ(r.g.route(at(r.south, 10), at(r.south, 90)), std::vector<int>{r.south});
    EXPECT_EQ(r.g.route(at(r.south, 90), at(r.south, 10)),
              (std::vector<int>{r.south, r.east, r.north, r.west, r.south}));
    EXPECT_TRUE(r.g.route(at(r.south, 0), at(r.island, 5)).empty());
    EXPECT_TRUE(r.g.route(at(r.island, 0), at(r.south, 5)).empty());
    EXPECT_NEAR(r.g.routeTime({r.west, r.south, r.east, r.north}, at(r.west, 50), at(r.north, 10)), 26.0f,
                1e-3f);
}

JunctionSignals twoPhases() {
    JunctionSignals s;
    s.amber = 3;
    s.clearance = 2;
    s.offset = 0;
    s.phases = {{20, {7}, {1}}, {10, {8}, {}}};
    return s;
}

TEST(JunctionSignals, PhasesRunGreenAmberThenAllRedAndRepeatWithTheOffset) {
    const JunctionSignals s = twoPhases();
    ASSERT_FLOAT_EQ(s.cycleLength(), 34.0f);
    struct Case {
        float t;
        int phase;
        LightState seven, eight;
        bool walk;
    };
    const Case cases[] = {
        {0.0f, 0, LightState::Green, LightState::Red, true},
        {16.9f, 0, LightState::Green, LightState::Red, true},
        {17.0f, 0, LightState::Amber, LightState::Red, false},
        {19.9f, 0, LightState::Amber, LightState::Red, false},
        {20.5f, -1, LightState::Red, LightState::Red, false},
        {22.0f, 1, LightState::Red, LightState::Green, false},
        {29.5f, 1, LightState::Red, LightState::Amber, false},
        {33.0f, -1, LightState::Red, LightState::Red, false},
        {34.0f + 5.0f, 0, LightState::Green, LightState::Red, true},
        {-1.0f, -1, LightState::Red, LightState::Red, false}, // before zero, the cycle runs backwards
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.phaseAt(c.t), c.phase) << c.t;
        EXPECT_EQ(s.movementState(7, c.t), c.seven) << c.t;
        EXPECT_EQ(s.movementState(8, c.t), c.eight) << c.t;
        EXPECT_EQ(s.walkOpen(1, c.t), c.walk) << c.t;
    }
    JunctionSignals shifted = s;
    shifted.offset = 22.0f;
    EXPECT_EQ(shifted.phaseAt(0.0f), 1);
    EXPECT_EQ(shifted.phaseAt(12.0f), 0);
}

// A plus-shaped junction of single lanes, roads 4 m wide, driven on the right: every movement from
// every approach, and a crossing over each arm.
struct Plus {
    packages::StreetNetwork net;
    int junction = 0;
    Plus() {
        net.junctions.resize(1);
        const glm::vec2 arms[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        int in[4], out[4];
        for (int i = 0; i < 4; ++i) {
            const glm::vec2 d = arms[i];
            const glm::vec2 right(d.y, -d.x);
            // Arriving along -d on its right; leaving along d on its right.
            const glm::vec2 inEnd = d * 8.0f - right * 1.5f, inStart = d * 60.0f - right * 1.5f;
            const glm::vec2 outStart = d * 8.0f + right * 1.5f, outEnd = d * 60.0f + right * 1.5f;
            in[i] = net.lanes.add(straight({inStart.x, 0, inStart.y}, {inEnd.x, 0, inEnd.y}, 10));
            out[i] = net.lanes.add(straight({outStart.x, 0, outStart.y}, {outEnd.x, 0, outEnd.y}, 10));
            const_cast<Lane&>(net.lanes.lane(in[i])).junction = 0;
            net.junctions[0].incoming.push_back(in[i]);
        }
        for (int i = 0; i < 4; ++i)
            for (int o = 0; o < 4; ++o) {
                if (o == i) continue;
                const vec3 a = net.lanes.lane(in[i]).points.back(), b = net.lanes.lane(out[o]).points.front();
                Lane c;
                c.kind = LaneKind::Connector;
                c.junction = 0;
                c.from = in[i];
                c.to = out[o];
                const vec3 ctrl =
                    (o + 2) % 4 == i ? (a + b) * 0.5f : vec3(a.x == 0 ? b.x : a.x, 0, a.z == 0 ? b.z : a.z);
                for (int k = 0; k <= 8; ++k) {
                    const float t = static_cast<float>(k) / 8.0f;
                    c.points.push_back(a * ((1 - t) * (1 - t)) + ctrl * (2 * (1 - t) * t) + b * (t * t));
                }
                const int id = net.lanes.add(c);
                net.lanes.connect(in[i], id);
                net.lanes.connect(id, out[o]);
            }
        for (int i = 0; i < 4; ++i) {
            const glm::vec2 d = arms[i], right(d.y, -d.x);
            const glm::vec2 p = d * 6.0f + right * 5.0f, q = d * 6.0f - right * 5.0f;
            const int a = net.walks.addNode({p.x, 0, p.y}), b = net.walks.addNode({q.x, 0, q.y});
            net.junctions[0].crossings.push_back(net.walks.addCrossing(a, b, 3, 0, true));
        }
        net.lanes.finish();
    }
};

TEST(SignalPlanner, NoPhaseGreensCrossingMovementsOrAMovementOverAnOpenCrossing) {
    Plus plus;
    const JunctionSignals s = packages::SignalPlanner::plan(plus.net, 0, {});
    ASSERT_GE(s.phases.size(), 2u);
    std::vector<int> everyMovement;
    for (int in : plus.net.junctions[0].incoming)
        for (int m : plus.net.lanes.nextLanes(in))
            everyMovement.push_back(m);
    for (int m : everyMovement)
        EXPECT_TRUE(s.controls(m)) << "movement " << m << " never gets green";
    for (const auto& p : s.phases) {
        for (int a : p.green)
            for (int b : p.green)
                EXPECT_FALSE(packages::SignalPlanner::movementsConflict(plus.net.lanes, a, b))
                    << a << " with " << b;
        for (int c : p.walk)
            for (int g : p.green)
                EXPECT_FALSE(packages::SignalPlanner::crossesWalk(
                    plus.net.lanes, g, plus.net.walks.crossings()[static_cast<std::size_t>(c)]));
    }
    for (int c : plus.net.junctions[0].crossings)
        EXPECT_TRUE(
            std::any_of(s.phases.begin(), s.phases.end(), [&](const auto& p) { return p.has(p.walk, c); }))
            << "crossing " << c << " never walks";
    // The geometry itself (connectors in the order east, south, west from the north; north, south, west
    // from the east): straight on from the north crosses straight on from the east and merges with the
    // east's right turn; two movements from one lane part and never conflict.
    const auto& fromNorth = plus.net.lanes.nextLanes(plus.net.junctions[0].incoming[0]);
    const auto& fromEast = plus.net.lanes.nextLanes(plus.net.junctions[0].incoming[1]);
    EXPECT_TRUE(packages::SignalPlanner::movementsConflict(plus.net.lanes, fromNorth[1], fromEast[2]));
    EXPECT_TRUE(packages::SignalPlanner::movementsConflict(plus.net.lanes, fromNorth[1], fromEast[1]));
    EXPECT_FALSE(packages::SignalPlanner::movementsConflict(plus.net.lanes, fromNorth[0], fromNorth[2]));
    // Turning right from the north (to the west) passes over the western crossing only.
    const auto& crossings = plus.net.walks.crossings();
    EXPECT_TRUE(packages::SignalPlanner::crossesWalk(plus.net.lanes, fromNorth[2], crossings[3]));
    EXPECT_TRUE(packages::SignalPlanner::crossesWalk(plus.net.lanes, fromNorth[2], crossings[0]));
    EXPECT_FALSE(packages::SignalPlanner::crossesWalk(plus.net.lanes, fromNorth[2], crossings[1]));
    EXPECT_FALSE(packages::SignalPlanner::crossesWalk(plus.net.lanes, fromNorth[2], crossings[2]));
}

TEST(PedestrianNetwork, RingPointsComeFromPavementEdgesInsideTheRingAsTheQueuedDrawSays) {
    packages::PedestrianNetwork w;
    const int a = w.addNode({0, 0, 0}), b = w.addNode({100, 0, 0}), c = w.addNode({100, 0, 100});
    const int d = w.addNode({200, 0, 0});
    w.addEdge(a, b, 3);
    w.addEdge(b, c, 3);
    w.addCrossing(b, d, 3, -1, false);
    EXPECT_EQ(w.componentCount(), 1);
    w.addNode({500, 0, 500});
    EXPECT_EQ(w.componentCount(), 2);
    engine::Random::seed(7);
    for (int i = 0; i < 200; ++i) {
        const auto p = w.randomPointInRing({100, 0, 0}, 20, 40);
        ASSERT_TRUE(p.has_value());
        const float r = std::sqrt((p->x - 100) * (p->x - 100) + p->z * p->z);
        EXPECT_GE(r, 20.0f - 1e-3f);
        EXPECT_LE(r, 40.0f + 1e-3f);
        EXPECT_LE(p->x, 100.0f + 1e-3f) << "never on the crossing";
    }
    // Two pieces in the ring, the western one first; a queued draw picks the northern one.
    engine::Random::queueNext(0, 1, 1);
    const auto north = w.randomPointInRing({100, 0, 0}, 20, 40);
    ASSERT_TRUE(north.has_value());
    EXPECT_FLOAT_EQ(north->x, 100.0f);
    EXPECT_GE(north->z, 20.0f);
    engine::Random::clearQueue();
    EXPECT_FALSE(w.randomPointInRing({1000, 0, 1000}, 0, 50).has_value());
}

std::shared_ptr<packages::StreetNetwork> plusNetwork() {
    auto net = std::make_shared<packages::StreetNetwork>(Plus().net);
    net->signals.push_back(packages::SignalPlanner::plan(*net, 0, {}));
    net->junctions[0].signals = 0;
    return net;
}

void buildLightsWorld() {
    engine::GameObject::create("Lights")->addComponent<packages::TrafficLights>()->network = plusNetwork();
}
const engine::SceneRegistration lightsWorld({"LightsWorld"}, buildLightsWorld);

TEST(TrafficLights, RunInGameTimeStopWhenFrozenAndAnswerTheConsole) {
    engine::Engine engine;
    engine::Debug::setEcho(false);
    engine.loadSceneNow("LightsWorld");
    auto* lights = engine.findObjectOfType<packages::TrafficLights>();
    ASSERT_NE(lights, nullptr);
    const JunctionSignals& s = lights->network->signals[0];
    for (int i = 0; i < 60; ++i)
        engine.frame(1.0f / 60.0f);
    EXPECT_NEAR(lights->clock, 1.0f, 0.02f);
    EXPECT_EQ(lights->JunctionPhase(0), s.phaseAt(lights->clock));
    engine::Time::setTimeScale(0.0f);
    const float frozen = lights->clock;
    for (int i = 0; i < 30; ++i)
        engine.frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(lights->clock, frozen);
    engine::Time::setTimeScale(1.0f);
    // Into the second phase: its green movements show green, the first phase's only ones red.
    lights->clock = s.phases[0].duration + s.clearance + 1.0f;
    const int greenInSecond = s.phases[1].green.front();
    EXPECT_EQ(lights->lightAt(greenInSecond), LightState::Green);
    EXPECT_EQ(lights->LaneLight(greenInSecond), "green");
    // The walk phase comes last; its crossings are open then and only then.
    const int walkCrossing = s.phases.back().walk.front();
    EXPECT_FALSE(lights->CrossingOpen(walkCrossing) && !s.phases[1].has(s.phases[1].walk, walkCrossing));
    std::istringstream in("call TrafficLights.JunctionPhase 0\nexpect TrafficLights.junctionCount == 1\n"
                          "set TrafficLights.clock " +
                          std::to_string(s.cycleLength() - s.clearance - s.phases.back().duration + 1.0f) +
                          "\ncall TrafficLights.JunctionPhase 0\ncall TrafficLights.CrossingOpen " +
                          std::to_string(walkCrossing) + "\n");
    std::ostringstream out, err;
    engine::CommandRunner runner(out, err);
    EXPECT_EQ(runner.runScript(in), 0) << err.str();
    EXPECT_EQ(out.str(), "TrafficLights.JunctionPhase = 1\nTrafficLights.JunctionPhase = " +
                             std::to_string(s.phases.size() - 1) + "\nTrafficLights.CrossingOpen = true\n");
    engine::Debug::setEcho(true);
}

} // namespace

namespace {

TEST(LaneMarkings, CentreDividerAndEdgeLinesRunAlongTheLanesAndStopLinesCrossThem) {
    packages::StreetNetwork net;
    // Road 0 runs north, two lanes each way, 3 m wide; lane index 0 lies next to the centre line.
    for (int side : {1, -1})
        for (int index = 0; index < 2; ++index) {
            const float x =
                side > 0 ? 1.5f + 3.0f * static_cast<float>(index) : -1.5f - 3.0f * static_cast<float>(index);
            Lane l = side > 0 ? straight({x, 0, 0}, {x, 0, 50}, 10) : straight({x, 0, 50}, {x, 0, 0}, 10);
            l.road = 0;
            l.side = side;
            l.index = index;
            net.lanes.add(l);
        }
    net.stopLines.push_back({0, 0, {0, 0, 50}, {3, 0, 50}});
    const auto marks = packages::laneMarkings(net);
    const auto xsOf = [&](packages::MarkingKind kind) {
        std::vector<float> xs;
        for (const auto& m : marks)
            if (m.kind == kind) {
                for (const vec3& p : m.points)
                    EXPECT_FLOAT_EQ(p.x, m.points.front().x) << "straight along the road";
                xs.push_back(m.points.front().x);
            }
        std::sort(xs.begin(), xs.end());
        return xs;
    };
    EXPECT_EQ(xsOf(packages::MarkingKind::CentreLine), std::vector<float>{0.0f});
    EXPECT_EQ(xsOf(packages::MarkingKind::LaneDivider), (std::vector<float>{-3.0f, 3.0f}));
    EXPECT_EQ(xsOf(packages::MarkingKind::EdgeLine), (std::vector<float>{-5.75f, 5.75f})); // in from the kerb
    ASSERT_EQ(std::count_if(marks.begin(), marks.end(),
                            [](const auto& m) { return m.kind == packages::MarkingKind::StopLine; }),
              1);
}

} // namespace
