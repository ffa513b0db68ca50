#pragma once
// The paint on the roads, worked out from the lanes: the centre line between the two directions, the
// dashed lines between lanes of one direction, the edge lines by the kerbs, and the stop lines.
#include "packages/streets/StreetNetwork.h"

#include <cstdint>
#include <vector>

namespace packages {

enum class MarkingKind : std::uint8_t { CentreLine, LaneDivider, EdgeLine, StopLine };

struct LaneMarking {
    MarkingKind kind = MarkingKind::EdgeLine;
    int road = -1;
    std::vector<glm::vec3> points;
};

// The line `side` half-widths to the right of a lane's middle (-1: its left edge, +1: its right edge),
// moved `inset` metres back towards the middle.
std::vector<glm::vec3> laneEdge(const Lane& lane, float side, float inset = 0.0f);
// Edge lines are painted this far in from the kerb.
inline constexpr float kEdgeLineInset = 0.25f;
std::vector<LaneMarking> laneMarkings(const StreetNetwork& network);

} // namespace packages
