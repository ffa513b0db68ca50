/*
 * Builds a junction's phases by comparing lane and crossing shapes on the ground plane. The plan
 * collects the connectors leaving the incoming lanes, packs them into phases, widens those phases,
 * then places the crossings. Later steps read the lists filled by earlier ones, so their order
 * matters.
 */
#include "packages/streets/SignalPlanner.h"

#include <algorithm>

namespace packages {
namespace {

float cross(float ax, float az, float bx, float bz) {
    return ax * bz - az * bx;
}

// A proper crossing of two segments on the ground plane (touching ends do not count).
bool segmentsCross(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
    // Each pair of signs tells whether one segment's ends lie on opposite sides of the other's
    // line. With a (0, 0), b (4, 0), c (2, -1) and d (2, 1) in x and z, the values are -4, 4, 4
    // and -4, so they cross.
    const float d1 = cross(b.x - a.x, b.z - a.z, c.x - a.x, c.z - a.z);
    const float d2 = cross(b.x - a.x, b.z - a.z, d.x - a.x, d.z - a.z);
    const float d3 = cross(d.x - c.x, d.z - c.z, a.x - c.x, a.z - c.z);
    const float d4 = cross(d.x - c.x, d.z - c.z, b.x - c.x, b.z - c.z);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

bool pathsCross(const std::vector<glm::vec3>& p, const std::vector<glm::vec3>& q) {
    for (std::size_t i = 1; i < p.size(); ++i)
        for (std::size_t k = 1; k < q.size(); ++k)
            if (segmentsCross(p[i - 1], p[i], q[k - 1], q[k])) return true;
    return false;
}

} // namespace

bool SignalPlanner::movementsConflict(const LaneGraph& lanes, int a, int b) {
    if (a == b) return false;
    const Lane& la = lanes.lane(a);
    const Lane& lb = lanes.lane(b);
    // Tested before the shared target, so two connectors from one lane are compatible even when
    // they also end in one lane.
    if (la.from == lb.from) return false; // leaving one lane, the paths only part
    if (la.to == lb.to) return true;      // two streams into one lane
    return pathsCross(la.points, lb.points);
}

bool SignalPlanner::crossesWalk(const LaneGraph& lanes, int connector, const Crossing& crossing) {
    return pathsCross(lanes.lane(connector).points, {crossing.from, crossing.to});
}

JunctionSignals SignalPlanner::plan(const StreetNetwork& network, int junction, const SignalTiming& timing) {
    JunctionSignals s;
    s.junction = junction;
    s.amber = timing.amber;
    s.clearance = timing.clearance;
    const StreetJunction& j = network.junctions[static_cast<std::size_t>(junction)];
    const LaneGraph& lanes = network.lanes;
    std::vector<int> movements;
    for (int in : j.incoming)
        for (int next : lanes.nextLanes(in))
            movements.push_back(next);
    // The walk test matters only for the separate walk phase at the end: vehicle phases have no
    // walkers yet when movements are fitted.
    const auto fits = [&](const SignalPhase& p, int m) {
        return std::none_of(p.green.begin(), p.green.end(),
                            [&](int g) { return movementsConflict(lanes, g, m); }) &&
               std::none_of(p.walk.begin(), p.walk.end(), [&](int c) {
                   return crossesWalk(lanes, m, network.walks.crossings()[static_cast<std::size_t>(c)]);
               });
    };
    // First fit in approach order, so each approach tends to run whole.
    for (int m : movements) {
        // If A conflicts with B and C with neither, A and C share the first phase and B opens the
        // second; the later pass then adds C to B's phase too.
        auto it =
            std::find_if(s.phases.begin(), s.phases.end(), [&](const SignalPhase& p) { return fits(p, m); });
        if (it == s.phases.end()) {
            s.phases.push_back({timing.green, {}, {}});
            // Appending may reallocate the phases, so the iterator is taken again.
            it = s.phases.end() - 1;
        }
        it->green.push_back(m);
    }
    // Then every phase takes whatever else can go with it.
    for (SignalPhase& p : s.phases)
        for (int m : movements)
            if (!p.has(p.green, m) && fits(p, m)) p.green.push_back(m);
    std::vector<int> unserved;
    for (int c : j.crossings) {
        bool served = false;
        // The search does not stop at the first match: a crossing walks in each phase whose green
        // movements all miss it.
        for (SignalPhase& p : s.phases) {
            const Crossing& crossing = network.walks.crossings()[static_cast<std::size_t>(c)];
            if (std::none_of(p.green.begin(), p.green.end(),
                             [&](int g) { return crossesWalk(lanes, g, crossing); })) {
                p.walk.push_back(c);
                served = true;
            }
        }
        if (!served) unserved.push_back(c);
    }
    if (!unserved.empty()) {
        SignalPhase walk{timing.walk, {}, unserved};
        for (int m : movements)
            if (fits(walk, m)) walk.green.push_back(m);
        for (int c : j.crossings) {
            const Crossing& crossing = network.walks.crossings()[static_cast<std::size_t>(c)];
            if (!walk.has(walk.walk, c) && std::none_of(walk.green.begin(), walk.green.end(), [&](int g) {
                    return crossesWalk(lanes, g, crossing);
                }))
                walk.walk.push_back(c);
        }
        s.phases.push_back(walk);
    }
    return s;
}

} // namespace packages
