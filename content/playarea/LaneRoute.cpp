#include "content/playarea/LaneRoute.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

namespace content {
namespace {

using packages::Lane;
using packages::LaneGraph;
using packages::LaneKind;

constexpr float kJunctionClear = 10.0f; // metres

glm::vec3 flat(glm::vec3 v) {
    v.y = 0.0f;
    const float l = glm::length(v);
    return l > 1e-6f ? v / l : glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::vec3 endDirection(const Lane& lane) {
    const auto& p = lane.points;
    return flat(p[p.size() - 1] - p[p.size() - 2]);
}

// The heading a choice at a junction leaves on: past the connector, the road lane it joins.
glm::vec3 exitDirection(const LaneGraph& lanes, int next) {
    const Lane& n = lanes.lane(next);
    if (n.kind != LaneKind::Road && !n.next.empty()) {
        const Lane& road = lanes.lane(n.next.front());
        return flat(road.points[1] - road.points[0]);
    }
    return endDirection(n);
}

// Of the lanes a car may take at `lane`'s end, the one `turn` names: the straightest, the one turning
// furthest left, or furthest right.
int choose(const LaneGraph& lanes, int lane, char turn) {
    const std::vector<int>& next = lanes.nextLanes(lane);
    const glm::vec3 in = endDirection(lanes.lane(lane));
    int best = -1;
    float bestScore = -std::numeric_limits<float>::infinity();
    for (int n : next) {
        if (lanes.lane(n).kind == LaneKind::Turnaround) continue;
        const glm::vec3 out = exitDirection(lanes, n);
        // Positive to the left: y up, facing +z the left hand is -x.
        const float angle = std::atan2(in.x * out.z - in.z * out.x, glm::dot(in, out));
        const float score = turn == 'L' ? angle : turn == 'R' ? -angle : -std::abs(angle);
        if (score > bestScore) {
            bestScore = score;
            best = n;
        }
    }
    return best;
}

} // namespace

std::vector<RouteGate> LaneRoute::trace(const LaneGraph& lanes, const LaneRouteSpec& spec) {
    std::vector<RouteGate> gates;
    packages::LanePoint at = lanes.nearestFacing(spec.start, spec.heading, 0.7f);
    if (!at.valid()) return gates;
    std::size_t turnAt = 0;
    float travelled = 0.0f;
    float nextGate = 0.0f;
    int lane = at.lane;
    float along = at.distance;
    // A gate due inside a junction waits for the road beyond it.
    for (;;) {
        const Lane& l = lanes.lane(lane);
        const bool road = l.kind == LaneKind::Road;
        while (along <= l.length) {
            const float total = travelled + (along - at.distance);
            // A gate near a road lane's ends would stand in the junction's mouth.
            const bool clear = road && along >= kJunctionClear && along <= l.length - kJunctionClear;
            if (total >= spec.length || (clear && total >= nextGate)) {
                const packages::LanePoint p = lanes.pointAt(lane, along);
                gates.push_back({p.point, p.direction, total});
                nextGate = total + spec.spacing;
                if (total >= spec.length) return gates;
            }
            along += 1.0f;
        }
        travelled += l.length - at.distance;
        at.distance = 0.0f;
        const std::vector<int>& next = lanes.nextLanes(lane);
        if (next.empty()) break;
        int chosen = next.front();
        if (next.size() > 1) {
            const char turn = turnAt < spec.turns.size() ? spec.turns[turnAt] : 'S';
            ++turnAt;
            chosen = choose(lanes, lane, turn);
            if (chosen < 0) break;
        }
        lane = chosen;
        along = 0.0f;
    }
    // The lanes ran out: the finish where they did.
    if (!gates.empty() && gates.back().distance < travelled) {
        const Lane& l = lanes.lane(lane);
        const packages::LanePoint p = lanes.pointAt(lane, l.length);
        gates.push_back({p.point, p.direction, travelled});
    }
    return gates;
}

} // namespace content
