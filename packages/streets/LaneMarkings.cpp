#include "packages/streets/LaneMarkings.h"

#include <algorithm>
#include <cmath>

namespace packages {

std::vector<glm::vec3> laneEdge(const Lane& lane, float side, float inset) {
    std::vector<glm::vec3> out;
    const auto& p = lane.points;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // The direction at a point: along the segment after it, or before it at the end.
        const glm::vec3 a = p[i == 0 ? 0 : (i + 1 == p.size() ? i - 1 : i)];
        const glm::vec3 b = p[i == 0 ? 1 : (i + 1 == p.size() ? i : i + 1)];
        float dx = b.x - a.x, dz = b.z - a.z;
        const float len = std::sqrt(dx * dx + dz * dz);
        if (len > 0.0f) {
            dx /= len;
            dz /= len;
        }
        const float off = side * lane.width * 0.5f - (side > 0.0f ? inset : -inset);
        out.push_back({p[i].x + dz * off, p[i].y, p[i].z - dx * off}); // right of (dx, dz) is (dz, -dx)
    }
    return out;
}

std::vector<LaneMarking> laneMarkings(const StreetNetwork& network) {
    std::vector<LaneMarking> out;
    // The kerb lane of each road and way: the one with the highest index.
    std::vector<int> kerbIndex;
    for (const Lane& l : network.lanes.lanes()) {
        if (l.kind != LaneKind::Road || l.road < 0) continue;
        const auto slot = static_cast<std::size_t>(l.road * 2 + (l.side > 0 ? 0 : 1));
        if (kerbIndex.size() <= slot) kerbIndex.resize(slot + 1, -1);
        kerbIndex[slot] = std::max(kerbIndex[slot], l.index);
    }
    for (const Lane& l : network.lanes.lanes()) {
        if (l.kind != LaneKind::Road) continue;
        // The centre line once per road, from the lanes running its own way.
        if (l.index == 0 && l.side > 0) out.push_back({MarkingKind::CentreLine, l.road, laneEdge(l, -1.0f)});
        if (l.index > 0) out.push_back({MarkingKind::LaneDivider, l.road, laneEdge(l, -1.0f)});
        const auto slot = static_cast<std::size_t>(l.road * 2 + (l.side > 0 ? 0 : 1));
        if (l.road >= 0 && kerbIndex[slot] == l.index)
            out.push_back({MarkingKind::EdgeLine, l.road, laneEdge(l, 1.0f, kEdgeLineInset)});
    }
    for (const StopLine& s : network.stopLines) {
        const int road = network.lanes.lane(s.lane).road;
        out.push_back({MarkingKind::StopLine, road, {s.left, s.right}});
    }
    return out;
}

} // namespace packages
