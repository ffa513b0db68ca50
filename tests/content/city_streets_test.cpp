// The generated city's traffic and walking network: every lane leads on, a car can get from any lane
// to any other, the lights never let crossing streams or walkers and cars go together, the pavements
// hang together, parked cars can reach a lane and routes cross the city.
#include "content/city/CityGenerator.h"
#include "content/city/CityStreets.h"

#include "packages/streets/LaneMarkings.h"

#include "engine/core/Random.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <queue>

namespace {

using packages::Lane;
using packages::LaneKind;
using packages::StreetNetwork;

// Members are initialised in the order they are declared, so layout has to stay above net, which
// is built from it.
struct City {
    content::CityLayout layout = content::generateCity(content::CityParams::load());
    StreetNetwork net = content::buildStreetNetwork(layout);
};
// The city is generated on the first call and shared by the tests that ask for it here. It is
// const, so no test can alter what the next one sees; a test that needs other parameters has to
// build its own.
const City& city() {
    static const City c;
    return c;
}

// Lanes reached from `start`, following next lanes forwards or backwards.
std::vector<char> reach(const packages::LaneGraph& g, int start, bool forwards) {
    // The graph lists only the lanes that follow a lane, so a search against the traffic needs the
    // links turned round: if lane 3 leads to 5 and 8, then 3 is entered in back[5] and back[8].
    std::vector<std::vector<int>> back(g.size());
    for (std::size_t i = 0; i < g.size(); ++i)
        for (int n : g.lane(static_cast<int>(i)).next)
            back[static_cast<std::size_t>(n)].push_back(static_cast<int>(i));
    std::vector<char> seen(g.size(), 0);
    std::queue<int> open;
    open.push(start);
    // Lanes are marked when they are queued, not when they are taken out, so a lane reached from
    // two sides is queued once and the search ends even though the network is full of loops.
    seen[static_cast<std::size_t>(start)] = 1;
    while (!open.empty()) {
        const int at = open.front();
        open.pop();
        for (int n : forwards ? g.lane(at).next : back[static_cast<std::size_t>(at)])
            if (!seen[static_cast<std::size_t>(n)]) {
                seen[static_cast<std::size_t>(n)] = 1;
                open.push(n);
            }
    }
    // The result holds one flag per lane, with the start itself set to 1. Callers may test single
    // lanes or count the ones.
    return seen;
}

TEST(CityStreets, EveryLaneLeadsOnAndDeadEndsTurnCarsRound) {
    const StreetNetwork& net = city().net;
    // A floor on the size keeps the loop below from passing on an empty or stunted network.
    ASSERT_GT(net.lanes.size(), 500u);
    int deadEndLanes = 0;
    for (std::size_t i = 0; i < net.lanes.size(); ++i) {
        const Lane& l = net.lanes.lane(static_cast<int>(i));
        ASSERT_FALSE(l.next.empty()) << "lane " << i << " leads nowhere";
        ASSERT_GE(l.points.size(), 2u);
        for (int n : l.next) // each lane starts where the one before it ends
            ASSERT_LT(glm::distance(l.points.back(), net.lanes.lane(n).points.front()), 0.01f)
                << i << " to " << n;
        // The kind is tested first, so the junction is used as an index only for road lanes.
        if (l.kind != LaneKind::Road || !net.junctions[static_cast<std::size_t>(l.junction)].deadEnd)
            continue;
        // Counted so that the test also fails when no dead end was found and the checks below
        // never ran.
        ++deadEndLanes;
        // Round the turning circle and back out along the same road, the other way.
        ASSERT_EQ(l.next.size(), 1u);
        // The way round is followed by two links: the lane's single successor must be the turning
        // circle, and the circle's first successor must be on the same road with the side's sign
        // flipped, so a lane on side 1 comes back on side -1.
        const Lane& loop = net.lanes.lane(l.next.front());
        EXPECT_EQ(loop.kind, LaneKind::Turnaround);
        const Lane& back = net.lanes.lane(loop.next.front());
        EXPECT_EQ(back.road, l.road);
        EXPECT_EQ(back.side, -l.side);
    }
    EXPECT_GE(deadEndLanes, 3);
}

TEST(CityStreets, ACarCanGetFromEveryLaneToEveryOther) {
    const packages::LaneGraph& g = city().net.lanes;
    // Two searches from one lane are enough. If lane 0 reaches every lane and every lane reaches
    // lane 0, a car can get from any a to any b by way of 0, without a search from each lane.
    const auto forwards = reach(g, 0, true), backwards = reach(g, 0, false);
    for (std::size_t i = 0; i < g.size(); ++i) {
        ASSERT_TRUE(forwards[i]) << "lane " << i << " cannot be reached from lane 0";
        ASSERT_TRUE(backwards[i]) << "lane 0 cannot be reached from lane " << i;
    }
}

// Independent of the planner: two paths on the ground cross when any of their segments do.
bool cross(const std::vector<glm::vec3>& p, const std::vector<glm::vec3>& q) {
    // Tells by its sign on which side of the line a to b the point c lies, seen from above; height
    // plays no part. With a at x 0, z 0 and b at x 10, z 0, a point at x 5, z 3 gives 30 and one
    // at x 5, z -3 gives -30.
    const auto side = [](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
    };
    // Both loops start at 1 and pair each point with the one before it, so a path of fewer than
    // two points has no segments and crosses nothing.
    for (std::size_t i = 1; i < p.size(); ++i)
        for (std::size_t k = 1; k < q.size(); ++k) {
            const float d1 = side(p[i - 1], p[i], q[k - 1]), d2 = side(p[i - 1], p[i], q[k]);
            const float d3 = side(q[k - 1], q[k], p[i - 1]), d4 = side(q[k - 1], q[k], p[i]);
            // Each segment must have its ends strictly on opposite sides of the other. Touching at
            // an end or lying on the same line gives a zero product and does not count, so paths
            // that merely share an end point are not reported.
            if (d1 * d2 < 0 && d3 * d4 < 0) return true;
        }
    return false;
}

TEST(CityStreets, LightsNeverGreenCrossingStreamsNorWalkersOverAGreenStream) {
    const StreetNetwork& net = city().net;
    // Junctions without signals are skipped below, so this floor makes sure that enough of them
    // are really checked.
    ASSERT_GE(net.signals.size(), 20u);
    for (std::size_t j = 0; j < net.junctions.size(); ++j) {
        const packages::JunctionSignals* s = net.signalsOf(static_cast<int>(j));
        if (s == nullptr) continue;
        // The movements are the lanes that follow the incoming ones, that is, the ways through the
        // junction. Conflicts are looked for between these, not between the road lanes that lead
        // up to it.
        std::vector<int> movements;
        for (int in : net.junctions[j].incoming)
            for (int m : net.lanes.nextLanes(in))
                movements.push_back(m);
        // Through one whole cycle, half a second at a time, as drivers and walkers see it.
        for (float t = 0.0f; t < s->cycleLength(); t += 0.5f) {
            // Anything but red counts as going, so a stream has to be clear of the others for as
            // long as its light is not red, not just while it is green.
            std::vector<int> going;
            for (int m : movements)
                if (net.lightAt(m, t) != packages::LightState::Red) going.push_back(m);
            // The second index starts after the first, so each pair is looked at once: four going
            // streams make six pairs.
            for (std::size_t a = 0; a < going.size(); ++a)
                for (std::size_t b = a + 1; b < going.size(); ++b) {
                    const Lane& la = net.lanes.lane(going[a]);
                    const Lane& lb = net.lanes.lane(going[b]);
                    // Streams that leave the same lane may go together, as they part from a common
                    // start.
                    if (la.from == lb.from) continue;
                    // This has to be tested apart from the crossing check: two streams that only
                    // meet at their shared end give a zero product in cross() and would pass
                    // there.
                    ASSERT_NE(la.to, lb.to)
                        << "junction " << j << " t " << t << ": two streams into one lane";
                    ASSERT_FALSE(cross(la.points, lb.points)) << "junction " << j << " t " << t;
                }
            for (int c : net.junctions[j].crossings) {
                if (!net.crossingOpen(c, t)) continue;
                // A crossing is the straight line between its two ends, so it can be handed to
                // cross() as a path of two points.
                const packages::Crossing& w = net.walks.crossings()[static_cast<std::size_t>(c)];
                for (int m : going)
                    ASSERT_FALSE(cross(net.lanes.lane(m).points, {w.from, w.to}))
                        << "junction " << j << " t " << t << ": crossing " << c << " open over " << m;
            }
        }
        // And each stream and each crossing gets its turn.
        for (int m : movements)
            EXPECT_TRUE(s->controls(m)) << "junction " << j << " movement " << m;
        // A crossing that no phase opens would pass the conflict check above without ever being
        // tested, so at least one phase must have it in its walk set.
        for (int c : net.junctions[j].crossings)
            EXPECT_TRUE(std::any_of(s->phases.begin(), s->phases.end(),
                                    [&](const auto& p) { return p.has(p.walk, c); }))
                << "junction " << j << " crossing " << c;
        // A road lane's stop line shows red while none of its movements may go.
        for (int in : net.junctions[j].incoming) {
            // Here the light is asked for the incoming lane itself, not for a movement out of it.
            // The search stops at the first red, and a lane that shows none in a whole cycle
            // fails.
            bool anyRed = false;
            for (float t = 0.0f; t < s->cycleLength() && !anyRed; t += 0.5f)
                anyRed = net.lightAt(in, t) == packages::LightState::Red;
            EXPECT_TRUE(anyRed) << "junction " << j << " lane " << in << " is never stopped";
        }
    }
}

TEST(CityStreets, NeighbouringLightsAreNotInStep) {
    std::vector<float> offsets;
    for (const auto& s : city().net.signals)
        offsets.push_back(s.offset);
    // unique() drops only equal neighbours, so the offsets have to be sorted first.
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    // The product is worked out in whole numbers: 20 signals give 18, so at least 19 different
    // offsets are needed. Offsets are compared exactly, and any difference makes them distinct.
    EXPECT_GT(offsets.size(), city().net.signals.size() * 9 / 10);
}

TEST(CityStreets, ThePavementsHangTogetherAndLieOnTheGround) {
    const StreetNetwork& net = city().net;
    const content::CityLayout& layout = city().layout;
    // A single component means that a walker can get from any walk node to any other.
    EXPECT_EQ(net.walks.componentCount(), 1);
    for (std::size_t i = 0; i < net.walks.nodes().size(); ++i) {
        const glm::vec3 p = net.walks.nodes()[i];
        const content::Surface s = layout.surfaceAt(p.x, p.z);
        ASSERT_TRUE(layout.walkable(s))
            << "walk node " << i << " at " << p.x << "," << p.z << " is on " << content::surfaceName(s);
        // The surface check above looks only at x and z, so the height needs a check of its own: a
        // node could be over a pavement and still float or be sunk.
        ASSERT_NEAR(p.y, layout.groundHeight(p.x, p.z), 0.01f);
    }
    // A random point in a ring is on a pavement within the ring; queued draws choose the piece.
    engine::Random::seed(3);
    const glm::vec3 centre(-100.0f, -100.0f, 50.0f);
    for (int i = 0; i < 50; ++i) {
        const auto p = net.walks.randomPointInRing(centre, 10.0f, 40.0f);
        ASSERT_TRUE(p.has_value());
        // The ring is measured flat, from x and z alone, so a difference in height between the
        // centre and the point does not count.
        const float r =
            std::sqrt((p->x - centre.x) * (p->x - centre.x) + (p->z - centre.z) * (p->z - centre.z));
        // The small margin on both bounds allows for rounding in the square root of a point right
        // on the ring's edge.
        EXPECT_GE(r, 10.0f - 1e-3f);
        EXPECT_LE(r, 40.0f + 1e-3f);
        // Random points can fall between the nodes, so this also samples the stretches that the
        // node loop above does not touch.
        EXPECT_TRUE(layout.walkable(layout.surfaceAt(p->x, p->z)));
    }
}

TEST(CityStreets, RoadLanesFollowTheGroundAndRoutesClimbTheRampsToTheQuarter) {
    const StreetNetwork& net = city().net;
    const content::CityLayout& layout = city().layout;
    for (const Lane& l : net.lanes.lanes()) {
        // Only road lanes are held to the terrain here; lanes of other kinds are passed over.
        if (l.kind != LaneKind::Road) continue;
        for (const glm::vec3& p : l.points)
            ASSERT_NEAR(p.y, layout.terrain.height(p.x, p.z), 1e-3f);
    }
    struct Case {
        glm::vec3 from, to;
        bool ramp; // the way runs over a ramp
    };
    const Case cases[] = {
        {{-250.0f, -96.0f, -380.0f}, {350.0f, -91.13f, 250.0f}, true}, // south-west corner to the quarter
        {{340.0f, -91.13f, 200.0f}, {-200.0f, -100.0f, 200.0f}, true}, // and back down
        {{20.0f, -100.0f, -150.0f}, {20.0f, -100.0f, 150.0f}, false},  // along the avenue
    };
    for (const Case& c : cases) {
        // Both ends are world points and are snapped to their nearest lanes first; the route then
        // runs between those two lanes.
        const packages::LanePoint a = net.lanes.nearest(c.from), b = net.lanes.nearest(c.to);
        const std::vector<int> route = net.lanes.route(a, b);
        ASSERT_FALSE(route.empty());
        EXPECT_EQ(route.front(), a.lane);
        EXPECT_EQ(route.back(), b.lane);
        // Each lane must be among the successors of the one before, so the route can be driven
        // without a jump.
        for (std::size_t i = 1; i < route.size(); ++i) {
            const auto& next = net.lanes.nextLanes(route[i - 1]);
            ASSERT_NE(std::find(next.begin(), next.end(), route[i]), next.end());
        }
        const float straightLine = glm::distance(glm::vec2(c.from.x, c.from.z), glm::vec2(c.to.x, c.to.z));
        const float time = net.lanes.routeTime(route, a, b);
        // The lower bound is the straight way at a steady 16.7, less a thousandth for rounding.
        // The avenue case is 300 long, so its route must take at least about 17.9.
        EXPECT_GE(time, straightLine / 16.7f * 0.999f);
        // This is compared with the case's flag in both directions: the ways to and from the
        // quarter must use a ramp, and the one along the avenue must not.
        EXPECT_EQ(std::any_of(route.begin(), route.end(),
                              [&](int l) {
                                  // A lane may have a negative road, so that is ruled out before
                                  // it is used as an index.
                                  const int road = net.lanes.lane(l).road;
                                  return road >= 0 && layout.roads[static_cast<std::size_t>(road)].kind ==
                                                          content::CityRoadKind::Ramp;
                              }),
                  c.ramp);
        // The upper bound allows a way two and a half times the straight line at a mean speed of
        // 8. For the 300 of the avenue case that is 93.75, which a needless tour of the city would
        // exceed.
        EXPECT_LT(time, straightLine * 2.5f / 8.0f);
    }
}

TEST(CityStreets, EveryRoadIsPaintedWithItsCentreEdgeAndLaneLines) {
    const auto marks = packages::laneMarkings(city().net);
    const auto& roads = city().layout.roads;
    // Only avenues are expected to have lane dividers, two each. With 10 roads, 2 of them avenues,
    // there should be 10 centre lines, 20 edge lines and 4 dividers.
    const auto avenues = std::count_if(roads.begin(), roads.end(),
                                       [](const auto& r) { return r.kind == content::CityRoadKind::Avenue; });
    const auto count = [&](packages::MarkingKind kind) {
        return std::count_if(marks.begin(), marks.end(), [&](const auto& m) { return m.kind == kind; });
    };
    EXPECT_EQ(count(packages::MarkingKind::CentreLine), static_cast<long>(roads.size()));
    EXPECT_EQ(count(packages::MarkingKind::EdgeLine), static_cast<long>(roads.size() * 2));
    EXPECT_EQ(count(packages::MarkingKind::LaneDivider), avenues * 2);
    EXPECT_EQ(count(packages::MarkingKind::StopLine), static_cast<long>(city().net.stopLines.size()));
    // Paint lies on the carriageway, never on the pavement (a stop line reaches the kerb at its end).
    for (const auto& m : marks) {
        // A copy is taken because a stop line's points are replaced by its midpoint, which lies on
        // the road even where its end touches the kerb.
        std::vector<glm::vec3> points = m.points;
        if (m.kind == packages::MarkingKind::StopLine) points = {(m.points.front() + m.points.back()) * 0.5f};
        for (const glm::vec3& p : points)
            ASSERT_EQ(city().layout.surfaceAt(p.x, p.z), content::Surface::Road) << p.x << "," << p.z;
    }
}

TEST(CityStreets, RampLanesClimbEvenlyFromTheStreetsToTheRaisedQuarter) {
    const content::CityLayout& layout = city().layout;
    int ramps = 0;
    for (const Lane& l : city().net.lanes.lanes()) {
        if (l.kind != LaneKind::Road ||
            layout.roads[static_cast<std::size_t>(l.road)].kind != content::CityRoadKind::Ramp)
            continue;
        ++ramps;
        // The sign is kept because a ramp has lanes both ways: the rise is positive for the lane
        // going up and negative for the one coming down.
        const float rise = l.points.back().y - l.points.front().y;
        EXPECT_NEAR(std::abs(rise), layout.params.quarterHeight - layout.params.baseHeight, 0.05f);
        for (std::size_t i = 1; i < l.points.size(); ++i) {
            const float step = l.points[i].y - l.points[i - 1].y;
            const float run =
                std::sqrt((l.points[i].x - l.points[i - 1].x) * (l.points[i].x - l.points[i - 1].x) +
                          (l.points[i].z - l.points[i - 1].z) * (l.points[i].z - l.points[i - 1].z));
            // The product is negative only when a step goes against the whole rise. On a lane
            // falling by 9, a step of -0.5 gives 4.5 and passes, while a step of 0.1 gives -0.9
            // and fails; level steps give zero and pass.
            ASSERT_GE(step * rise, 0.0f) << "a ramp only climbs, or only falls";
            // Multiplying by the run instead of dividing by it copes with two points at the same
            // place. A run of 10 allows a step of 1.4.
            ASSERT_LE(std::abs(step), run * 0.14f) << "no steeper than 14 %";
        }
    }
    EXPECT_GE(ramps, 4); // two ramps at least, a lane each way
}

TEST(CityStreets, ParkingSpotsSitInTheCarParksNextToALane) {
    const StreetNetwork& net = city().net;
    ASSERT_GE(net.parking.size(), 40u);
    for (const packages::ParkingSpot& s : net.parking) {
        EXPECT_EQ(city().layout.surfaceAt(s.position.x, s.position.z), content::Surface::Lot);
        // Asserted before the lane is used in the lookup below, since a negative index names no
        // lane.
        ASSERT_GE(s.lane, 0);
        // The spot keeps its way out as a lane and a distance along it, and this turns the pair
        // back into a point that can be measured against.
        const packages::LanePoint exit = net.lanes.pointAt(s.lane, s.laneDistance);
        EXPECT_LT(glm::distance(exit.point, s.position), 60.0f);
    }
}

} // namespace

namespace {

// What the game relies on holds for any seed, not just the shipped one.
TEST(CityStreets, OtherSeedsStillMakeAWholeCity) {
    // Each seed gets a layout and a network of its own, so the shared city stays as it was.
    for (std::uint32_t seed : {1u, 77u, 4242u}) {
        content::CityParams params = content::CityParams::load();
        params.seed = seed;
        const content::CityLayout layout = content::generateCity(params);
        const StreetNetwork net = content::buildStreetNetwork(layout);
        // At each of these points the ground must be near the given height, with neither a
        // building nor a prop within 0.4. The lookups give an index, and a negative one means that
        // nothing is there.
        for (const glm::vec3& k : params.keepClear) {
            EXPECT_NEAR(layout.groundHeight(k.x, k.z), k.y, 0.3f) << "seed " << seed;
            EXPECT_LT(layout.buildingAt({k.x, k.z}, 0.4f), 0) << "seed " << seed;
            EXPECT_LT(layout.propAt({k.x, k.z}, 0.4f), 0) << "seed " << seed;
        }
        // The whole rectangle must be exactly level, so there is no tolerance. Steps of 5 are
        // exact in floating point, so both far edges are sampled: 15 by 31 points.
        for (float x = -25.0f; x <= 45.0f; x += 5.0f)
            for (float z = -65.0f; z <= 85.0f; z += 5.0f)
                ASSERT_EQ(layout.groundHeight(x, z), -100.0f) << "seed " << seed;
        // The same two searches from lane 0 as in the test of the shipped city, but the reached
        // lanes are counted, so a failure shows how many were cut off.
        const auto forwards = reach(net.lanes, 0, true), backwards = reach(net.lanes, 0, false);
        EXPECT_EQ(std::count(forwards.begin(), forwards.end(), 1), static_cast<long>(net.lanes.size()))
            << seed;
        EXPECT_EQ(std::count(backwards.begin(), backwards.end(), 1), static_cast<long>(net.lanes.size()))
            << seed;
        EXPECT_EQ(net.walks.componentCount(), 1) << "seed " << seed;
        EXPECT_GE(std::count_if(layout.roads.begin(), layout.roads.end(),
                                [](const auto& r) { return r.kind == content::CityRoadKind::Diagonal; }),
                  1)
            << "seed " << seed;
    }
}

} // namespace
