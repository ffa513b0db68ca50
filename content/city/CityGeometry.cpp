/*
 * Stateless helpers for the ground plane, where a vec2's y holds the world z. Rectangle tests
 * project onto the rectangle's axis and side, so axis must have unit length. The distance
 * functions build on one another, from point to segment up to segment to rectangle, and give 0 on
 * contact.
 */
#include "content/city/CityGeometry.h"

#include <algorithm>
#include <cmath>

namespace content {

glm::vec2 CityRect::toLocal(const glm::vec2& p) const {
    const glm::vec2 d = p - centre;
    return {d.x * axis.x + d.y * axis.y, d.x * side().x + d.y * side().y};
}

// The margin widens each side separately, so corners stay square; a negative one shrinks the
// rectangle.
bool CityRect::contains(const glm::vec2& p, float margin) const {
    const glm::vec2 l = toLocal(p);
    return std::abs(l.x) <= half.x + margin && std::abs(l.y) <= half.y + margin;
}

// Goes round the outline, which segmentRectDistance relies on to pair neighbours into edges.
std::array<glm::vec2, 4> CityRect::corners() const {
    const glm::vec2 u = axis * half.x, v = side() * half.y;
    return {centre - u - v, centre + u - v, centre + u + v, centre - u + v};
}

CityRect CityRect::aligned(const glm::vec2& lo, const glm::vec2& hi) {
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f, {1.0f, 0.0f}};
}

float cross2(const glm::vec2& a, const glm::vec2& b) {
    return a.x * b.y - a.y * b.x;
}

float pointSegmentDistance(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b) {
    const glm::vec2 e = b - a;
    const float len2 = e.x * e.x + e.y * e.y;
    // A zero-length segment counts as the point a.
    float t = len2 > 0.0f ? ((p.x - a.x) * e.x + (p.y - a.y) * e.y) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const glm::vec2 d = p - (a + e * t);
    return std::sqrt(d.x * d.x + d.y * d.y);
}

bool segmentsCross(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec2& d) {
    const float d1 = cross2(b - a, c - a), d2 = cross2(b - a, d - a);
    const float d3 = cross2(d - c, a - c), d4 = cross2(d - c, b - c);
    // Merely touching or collinear segments do not count as crossing; segmentSegmentDistance still
    // gets 0 for them from an end point.
    return ((d1 > 0.0f) != (d2 > 0.0f)) && ((d3 > 0.0f) != (d4 > 0.0f)) && d1 != 0.0f && d2 != 0.0f &&
           d3 != 0.0f && d4 != 0.0f;
}

float segmentSegmentDistance(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec2& d) {
    if (segmentsCross(a, b, c, d)) return 0.0f;
    // Without a crossing, the shortest gap always starts at one of the four ends.
    return std::min(std::min(pointSegmentDistance(a, c, d), pointSegmentDistance(b, c, d)),
                    std::min(pointSegmentDistance(c, a, b), pointSegmentDistance(d, a, b)));
}

float segmentRectDistance(const glm::vec2& a, const glm::vec2& b, const CityRect& r) {
    // Catches a segment wholly inside, which would otherwise get its distance to the nearest edge.
    if (r.contains(a) || r.contains(b)) return 0.0f;
    const auto c = r.corners();
    float best = segmentSegmentDistance(a, b, c[3], c[0]);
    for (int i = 0; i < 3; ++i)
        best = std::min(best, segmentSegmentDistance(a, b, c[static_cast<std::size_t>(i)],
                                                     c[static_cast<std::size_t>(i + 1)]));
    return best;
}

bool rectsOverlap(const CityRect& a, const CityRect& b, float gap) {
    // Separating axes: the two rectangles' own axes.
    const glm::vec2 axes[4] = {a.axis, a.side(), b.axis, b.side()};
    for (const glm::vec2& n : axes) {
        const float ra = a.half.x * std::abs(a.axis.x * n.x + a.axis.y * n.y) +
                         a.half.y * std::abs(a.side().x * n.x + a.side().y * n.y);
        const float rb = b.half.x * std::abs(b.axis.x * n.x + b.axis.y * n.y) +
                         b.half.y * std::abs(b.side().x * n.x + b.side().y * n.y);
        const glm::vec2 d = b.centre - a.centre;
        // The gap is measured per axis, so diagonal neighbours are judged strictly: squares of
        // half 1 centred 2.9 apart on both axes fail a gap of 1, though their corners are 1.27
        // apart.
        if (std::abs(d.x * n.x + d.y * n.y) >= ra + rb + gap) return false;
    }
    return true;
}

glm::vec2 unit(const glm::vec2& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 0.0f ? v / len : glm::vec2(0.0f);
}

float yawOf(const glm::vec2& direction) {
    // With x first, +Z gives 0 and +X gives 90.
    return static_cast<float>(std::atan2(static_cast<double>(direction.x), static_cast<double>(direction.y)) *
                              57.29577951308232);
}

} // namespace content
