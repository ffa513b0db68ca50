/*
 * Works on lists of corner points in which the last corner joins back to the first. The sign of
 * the area tells which way round a polygon runs, and both `inset` and `triangulate` take their
 * idea of inside and convex from the negative-area order, so a polygon must be in that order
 * before it reaches them. `contains` and `distanceToEdges` work in either order. No state is kept,
 * and input that can't be handled shows as an empty or shortened result.
 */
#include "content/city/kit/Polygon.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace content::kit {
namespace {

float cross2(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// The point is inside when it doesn't lie on different sides of two edges, so either winding
// works. A point exactly on an edge gives 0 there and counts as inside, which makes a corner
// touching a would-be ear block it.
bool insideTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    const float d1 = cross2(b - a, p - a), d2 = cross2(c - b, p - b), d3 = cross2(a - c, p - c);
    const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

} // namespace

float signedArea(const Polygon& p) {
    float a = 0.0f;
    for (std::size_t i = 0; i < p.size(); ++i)
        a += cross2(p[i], p[(i + 1) % p.size()]);
    return a * 0.5f;
}

Polygon wallOrder(Polygon p) {
    // The square (0,0), (1,0), (1,1), (0,1) has area +1 and is reversed; a polygon of area 0 is
    // left as it came.
    if (signedArea(p) > 0.0f) std::reverse(p.begin(), p.end());
    return p;
}

Polygon inset(const Polygon& p, float distance) {
    const std::size_t n = p.size();
    if (n < 3) return {};
    // In wall order the inside of an edge running along d lies towards (d.y, -d.x).
    auto inward = [](glm::vec2 d) { return glm::vec2(d.y, -d.x); };
    Polygon out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
        const glm::vec2 d0 = glm::normalize(cur - prev), d1 = glm::normalize(next - cur);
        const glm::vec2 n0 = inward(d0), n1 = inward(d1);
        glm::vec2 bis = n0 + n1;
        const float len = glm::length(bis);
        // The two inward normals cancel when the outline doubles back on itself, which leaves no
        // direction to move the corner in.
        if (len < 1e-4f) return {};
        bis /= len;
        // Moving the corner by distance / cosHalf shifts both its edges by exactly `distance`: at
        // a right angle cosHalf is 0.707, so an inset of 1 moves the corner 1.414. The limit of
        // 0.2 below keeps that move within five times the distance.
        const float cosHalf = glm::dot(bis, n0);
        if (cosHalf < 0.2f) return {}; // a needle corner would shoot off
        out[i] = cur + bis * (distance / cosHalf);
    }
    const float a0 = signedArea(p), a1 = signedArea(out);
    if (a0 * a1 <= 0.0f) return {};
    // Going right through the middle keeps the sign of the area. A square of side 2 inset by 3
    // comes out with side 4 and is caught here by its size; inset by 1.5 it has side 1, passes
    // this test, and only the edge directions below give it away.
    if (distance > 0.0f && std::abs(a1) >= std::abs(a0)) return {};
    // Every edge keeps its direction; a reversed edge means the inset passed through itself.
    for (std::size_t i = 0; i < n; ++i)
        if (glm::dot(p[(i + 1) % n] - p[i], out[(i + 1) % n] - out[i]) <= 0.0f) return {};
    return out;
}

std::vector<std::uint32_t> triangulate(const Polygon& p) {
    std::vector<std::uint32_t> result;
    const std::size_t n = p.size();
    if (n < 3) return result;
    std::vector<std::uint32_t> left(n);
    for (std::uint32_t i = 0; i < n; ++i)
        left[i] = i;
    // Wall order has negative area: a convex corner turns with negative cross product.
    auto convex = [&](glm::vec2 a, glm::vec2 b, glm::vec2 c) { return cross2(b - a, c - b) < 0.0f; };
    std::size_t guard = 0;
    // Each pass clips one corner or stops, so n corners need at most n - 3 passes, well under the
    // n * n limit.
    while (left.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            const std::uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
                                ic = left[(i + 1) % left.size()];
            // A straight corner has cross product 0 and is not taken as an ear; it can still be a
            // corner of a neighbour's triangle.
            if (!convex(p[ia], p[ib], p[ic])) continue;
            bool ear = true;
            for (std::uint32_t k : left)
                if (k != ia && k != ib && k != ic && insideTriangle(p[k], p[ia], p[ib], p[ic])) {
                    ear = false;
                    break;
                }
            if (!ear) continue;
            result.insert(result.end(), {ia, ib, ic});
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            // The erase has shifted the positions after i, so the search starts again from the
            // front of the shorter list.
            break;
        }
        if (!clipped) break; // not simple: keep what was clipped
    }
    if (left.size() == 3) result.insert(result.end(), {left[0], left[1], left[2]});
    return result;
}

// Counts the edges crossed by a ray from q towards +x; an odd count means inside. Comparing y
// strictly on one side only counts a shared corner once and skips level edges, so the division
// never meets a zero height.
bool contains(const Polygon& p, glm::vec2 q) {
    bool in = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y > q.y) != (p[j].y > q.y) &&
            q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            in = !in;
    return in;
}

// The distance has no sign and is the same on both sides of an edge, so a caller that needs the
// inside must ask `contains` as well. An empty polygon gives the largest float.
float distanceToEdges(const Polygon& p, glm::vec2 q) {
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < p.size(); ++i) {
        const glm::vec2 a = p[i], b = p[(i + 1) % p.size()];
        const glm::vec2 ab = b - a;
        // Clamping keeps the nearest point on the edge itself rather than on its extension; the
        // 1e-9 floor lets an edge of zero length act as a point.
        const float t = std::clamp(glm::dot(q - a, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.0f, 1.0f);
        best = std::min(best, glm::length(q - (a + ab * t)));
    }
    return best;
}

} // namespace content::kit
