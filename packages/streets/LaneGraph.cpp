/*
 * Stores the lanes and answers where a position lies on them and how to drive between two places.
 * Lanes go in through add, are joined with connect, and finish then sorts their segments into a
 * grid of square cells on the ground plane. The nearest-point queries share search, which walks
 * that grid outwards, while route runs A* over the lane links. Lane ids are indices into lanes_,
 * and a lane added after finish is missing from the grid until finish runs again.
 */
#include "packages/streets/LaneGraph.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace packages {
namespace {

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The parameter (0..1) of the point of segment ab nearest to p, on the ground plane.
float nearestParameter(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
    const float ex = b.x - a.x, ez = b.z - a.z;
    const float len2 = ex * ex + ez * ez;
    // A segment with no horizontal extent would divide by zero, so its start stands for all of it.
    if (len2 <= 0.0f) return 0.0f;
    return std::clamp(((p.x - a.x) * ex + (p.z - a.z) * ez) / len2, 0.0f, 1.0f);
}

// Whether segment ab runs within acos(minCos) of `facing` (unit, horizontal); any way when none.
bool runsAlong(const glm::vec3& a, const glm::vec3& b, const glm::vec3* facing, float minCos) {
    if (facing == nullptr) return true;
    const float ex = b.x - a.x, ez = b.z - a.z;
    const float len = std::sqrt(ex * ex + ez * ez);
    // Compares the dot product with minCos times the length, which saves normalising the segment.
    // With minCos 0.5 a segment may turn up to 60 degrees from the facing; one with no horizontal
    // length has no heading and is refused.
    return len > 0.0f && (ex * facing->x + ez * facing->z) >= minCos * len;
}

} // namespace

int LaneGraph::add(Lane lane) {
    float length = 0.0f;
    for (std::size_t i = 1; i < lane.points.size(); ++i)
        length += glm::distance(lane.points[i - 1], lane.points[i]);
    lane.length = length;
    // Keeps the highest limit of the lanes added, never below the initial 1. The route heuristic
    // divides by it, so it must not fall under a lane's real limit.
    fastest_ = std::max(fastest_, lane.speedLimit);
    lanes_.push_back(std::move(lane));
    return static_cast<int>(lanes_.size()) - 1;
}

void LaneGraph::connect(int from, int to) {
    auto& next = lanes_[static_cast<std::size_t>(from)].next;
    // A repeated link is dropped. Neither id is range-checked, and route later indexes its arrays
    // with the stored one, so both must be ids of added lanes.
    if (std::find(next.begin(), next.end(), to) == next.end()) next.push_back(to);
}

void LaneGraph::finish() {
    cells_.clear();
    if (lanes_.empty()) return;
    // Starting from the opposite extremes lets the first point replace both corners.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Lane& l : lanes_)
        for (const glm::vec3& p : l.points) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    origin_ = lo;
    // The extra column holds points lying exactly on the far edge: a 64 m span over 32 m cells
    // gives 3 columns, and the edge falls in column 2.
    columns_ = static_cast<int>((hi.x - lo.x) / cellSize_) + 1;
    rows_ = static_cast<int>((hi.z - lo.z) / cellSize_) + 1;
    cells_.resize(static_cast<std::size_t>(columns_ * rows_));
    for (std::size_t li = 0; li < lanes_.size(); ++li) {
        const auto& pts = lanes_[li].points;
        for (std::size_t i = 1; i < pts.size(); ++i) {
            // Each segment is listed in every cell its bounding box touches, so no cell it crosses
            // can miss it. One from (10, 10) to (50, 50), measured from the origin, goes into four
            // cells, including two it may barely touch; the search only pays for that with
            // repeated tests.
            const int c0 = static_cast<int>((std::min(pts[i - 1].x, pts[i].x) - lo.x) / cellSize_);
            const int c1 = static_cast<int>((std::max(pts[i - 1].x, pts[i].x) - lo.x) / cellSize_);
            const int r0 = static_cast<int>((std::min(pts[i - 1].z, pts[i].z) - lo.z) / cellSize_);
            const int r1 = static_cast<int>((std::max(pts[i - 1].z, pts[i].z) - lo.z) / cellSize_);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    cells_[static_cast<std::size_t>(r * columns_ + c)].segments.push_back(
                        {static_cast<int>(li), static_cast<int>(i - 1)});
        }
    }
}

LanePoint LaneGraph::pointAt(int laneId, float distance) const {
    LanePoint out;
    if (laneId < 0 || static_cast<std::size_t>(laneId) >= lanes_.size()) return out;
    const Lane& l = lane(laneId);
    out.lane = laneId;
    float walked = 0.0f;
    for (std::size_t i = 1; i < l.points.size(); ++i) {
        const float seg = glm::distance(l.points[i - 1], l.points[i]);
        // The last segment also takes distances beyond the end. With segments of 10 m and 20 m,
        // distance 15 gives t = 0.25 on the second; distance 40 gives 1.5, clamped to 1, and
        // reports 30.
        if (walked + seg >= distance || i + 1 == l.points.size()) {
            const float t = seg > 0.0f ? std::clamp((distance - walked) / seg, 0.0f, 1.0f) : 0.0f;
            out.point = glm::mix(l.points[i - 1], l.points[i], t);
            out.distance = walked + t * seg;
            glm::vec3 d = l.points[i] - l.points[i - 1];
            d.y = 0.0f;
            if (glm::length(d) > 0.0f) out.direction = glm::normalize(d);
            return out;
        }
        walked += seg;
    }
    out.point = l.points.front();
    return out;
}

// Improves `best` in place and leaves it alone when nothing on this lane is nearer, so one result
// can be carried across many lanes. Nearness is horizontal, but the distance along the lane is
// measured in three dimensions, as Lane::length is.
void LaneGraph::nearestOnLane(int laneId, const glm::vec3& position, LanePoint& best, const glm::vec3* facing,
                              float minCos) const {
    const Lane& l = lane(laneId);
    float walked = 0.0f;
    for (std::size_t i = 1; i < l.points.size(); ++i) {
        const glm::vec3& a = l.points[i - 1];
        const glm::vec3& b = l.points[i];
        if (!runsAlong(a, b, facing, minCos)) {
            // A skipped segment still counts towards the distance, which runs from the lane's
            // start.
            walked += glm::distance(a, b);
            continue;
        }
        const float t = nearestParameter(a, b, position);
        const glm::vec3 p = glm::mix(a, b, t);
        const float d = flatDistance(p, position);
        const float seg = glm::distance(a, b);
        if (!best.valid() || d < best.offset) {
            best.lane = laneId;
            best.offset = d;
            best.point = p;
            best.distance = walked + t * seg;
            glm::vec3 dir = b - a;
            dir.y = 0.0f;
            best.direction = glm::length(dir) > 0.0f ? glm::normalize(dir) : glm::vec3(0, 0, 1);
        }
        walked += seg;
    }
}

LanePoint LaneGraph::nearest(const glm::vec3& position) const {
    return search(position, nullptr, 0.0f);
}

LanePoint LaneGraph::nearestFacing(const glm::vec3& position, const glm::vec3& facing, float minCos) const {
    glm::vec3 flat(facing.x, 0.0f, facing.z);
    // A zero or purely vertical facing has no heading to match, so the search falls back to the
    // plain nearest point.
    if (glm::length(flat) <= 0.0f) return search(position, nullptr, 0.0f);
    flat = glm::normalize(flat);
    return search(position, &flat, minCos);
}

LanePoint LaneGraph::search(const glm::vec3& position, const glm::vec3* facing, float minCos) const {
    LanePoint best;
    if (lanes_.empty()) return best;
    // Without the grid, as before finish is called, every lane is measured instead.
    if (cells_.empty()) {
        for (std::size_t i = 0; i < lanes_.size(); ++i)
            nearestOnLane(static_cast<int>(i), position, best, facing, minCos);
        return best;
    }
    // Rings of cells outwards until the best found is nearer than any cell not yet searched.
    const int cx = static_cast<int>(std::floor((position.x - origin_.x) / cellSize_));
    // floor, not a plain cast, because a position may lie before the origin: -10 / 32 must give
    // cell -1, while a cast would give 0.
    const int cz = static_cast<int>(std::floor((position.z - origin_.z) / cellSize_));
    // Enough rings to cross the whole grid even from outside it: from column -5 of a 10 by 10
    // grid, with the row inside, the limit is 16 and the farthest column is 14 away.
    const int maxRing = std::max(columns_, rows_) + std::max(std::abs(cx), std::abs(cz)) + 1;
    for (int ring = 0; ring <= maxRing; ++ring) {
        for (int r = cz - ring; r <= cz + ring; ++r)
            for (int c = cx - ring; c <= cx + ring; ++c) {
                // Keeps only the border of the square, since its inside was covered by smaller
                // rings.
                if (std::max(std::abs(r - cz), std::abs(c - cx)) != ring) continue;
                if (r < 0 || c < 0 || r >= rows_ || c >= columns_) continue;
                for (const Segment& s : cells_[static_cast<std::size_t>(r * columns_ + c)].segments) {
                    const Lane& l = lane(s.lane);
                    const glm::vec3& a = l.points[static_cast<std::size_t>(s.first)];
                    const glm::vec3& b = l.points[static_cast<std::size_t>(s.first) + 1];
                    if (!runsAlong(a, b, facing, minCos)) continue;
                    const glm::vec3 p = glm::mix(a, b, nearestParameter(a, b, position));
                    const float d = flatDistance(p, position);
                    if (!best.valid() || d < best.offset) {
                        // Measure the distance along the lane only for a winner.
                        LanePoint candidate;
                        // The candidate starts empty and covers the whole lane, so it may settle
                        // on a nearer segment than the one that led here. The facing filter has to
                        // be passed on, or it could pick a segment the test above refuses.
                        nearestOnLane(s.lane, position, candidate, facing, minCos);
                        if (!best.valid() || candidate.offset < best.offset) best = candidate;
                    }
                }
            }
        // The position may be anywhere in its own cell, so after ring k an unsearched cell can be
        // as near as k cell sizes. A best of 20 m does not end the search at ring 0, but does at
        // ring 1, where the bound is 32 m.
        if (best.valid() && best.offset <= static_cast<float>(ring) * cellSize_) break;
    }
    return best;
}

std::vector<int> LaneGraph::route(const LanePoint& from, const LanePoint& to) const {
    if (!from.valid() || !to.valid()) return {};
    // A target behind the start on the same lane is not handled here: the car has to go round, and
    // the route then names that lane at both ends.
    if (from.lane == to.lane && to.distance >= from.distance) return {from.lane};
    const std::size_t n = lanes_.size();
    // Costs are the time to reach a lane's start; a lane's own time is paid on leaving it.
    std::vector<float> cost(n, std::numeric_limits<float>::infinity());
    // Negative like the unset -1, so walking back through cameFrom stops at it.
    constexpr int kFromStart = -2; // reached straight from the start lane
    std::vector<int> cameFrom(n, -1);
    std::vector<char> closed(n, 0);
    using Entry = std::pair<float, int>; // estimated total, lane
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    // Straight-line distance at the highest limit. It does not exceed the real driving time as
    // long as joined lanes meet end to start, which A* needs to find the fastest route.
    const auto heuristic = [&](int id) { return flatDistance(lane(id).points.front(), to.point) / fastest_; };
    // Only the rest of the start lane is paid for: 30 m into a 100 m lane at 10 m/s costs 7 s. The
    // start lane itself gets no cost and is not closed, so a loop can reach it again.
    const float startTime = (lane(from.lane).length - from.distance) / lane(from.lane).speedLimit;
    for (int next : lane(from.lane).next) {
        if (startTime < cost[static_cast<std::size_t>(next)]) {
            cost[static_cast<std::size_t>(next)] = startTime;
            cameFrom[static_cast<std::size_t>(next)] = kFromStart;
            open.push({startTime + heuristic(next), next});
        }
    }
    while (!open.empty()) {
        const int id = open.top().second;
        open.pop();
        const auto u = static_cast<std::size_t>(id);
        // A cheaper way to a lane is pushed as a second entry, because the queue cannot update one
        // in place; the dearer leftovers are dropped here.
        if (closed[u]) continue;
        closed[u] = 1;
        if (id == to.lane) {
            std::vector<int> lanes{id};
            int at = cameFrom[u];
            while (at >= 0) {
                lanes.push_back(at);
                at = cameFrom[static_cast<std::size_t>(at)];
            }
            lanes.push_back(from.lane);
            // The lanes were gathered from the target back to the start.
            std::reverse(lanes.begin(), lanes.end());
            return lanes;
        }
        const float leave = cost[u] + lane(id).length / lane(id).speedLimit;
        for (int next : lane(id).next) {
            const auto v = static_cast<std::size_t>(next);
            if (!closed[v] && leave < cost[v]) {
                cost[v] = leave;
                cameFrom[v] = id;
                open.push({leave + heuristic(next), next});
            }
        }
    }
    return {};
}

float LaneGraph::routeTime(const std::vector<int>& lanes, const LanePoint& from, const LanePoint& to) const {
    if (lanes.empty()) return std::numeric_limits<float>::infinity();
    // Relies on the target being ahead on the lane, as route ensures for a one-lane result;
    // otherwise the time comes out negative.
    if (lanes.size() == 1) return (to.distance - from.distance) / lane(lanes.front()).speedLimit;
    // Lanes of 100, 50 and 80 m at 10 m/s, from 30 m into the first to 20 m into the last, take 7
    // + 5 + 2 = 14 s.
    float t = (lane(lanes.front()).length - from.distance) / lane(lanes.front()).speedLimit;
    for (std::size_t i = 1; i + 1 < lanes.size(); ++i)
        t += lane(lanes[i]).length / lane(lanes[i]).speedLimit;
    return t + to.distance / lane(lanes.back()).speedLimit;
}

} // namespace packages
