/*
 * Holds the walkable graph of pavements and road crossings, and picks random places on it. Nodes
 * must be added before the edges and crossings that name them, since ids are indices into the
 * stored lists. randomPointInRing cuts pavement edges to the ring between two circles with
 * spanWithin, and componentCount tells how many separate pieces the graph falls into.
 */
#include "packages/streets/PedestrianNetwork.h"

#include "engine/core/Random.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace packages {
namespace {

float flatLength(const glm::vec3& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// The span [t0, t1] of segment ab whose points lie within `radius` of c (horizontally); false if none.
bool spanWithin(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, float radius, float& t0,
                float& t1) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float fx = a.x - c.x, fz = a.z - c.z;
    // Solves |a + t(b - a) - c| = radius as a quadratic in t. For a at 0, b at 10, c at 5 on one
    // axis and radius 3: qa = 100, qb = -100, qc = 16, the root is 60, and the span is 0.2 to 0.8.
    const float qa = dx * dx + dz * dz;
    const float qb = 2.0f * (fx * dx + fz * dz);
    const float qc = fx * fx + fz * fz - radius * radius;
    if (qa <= 0.0f) {
        t0 = 0.0f;
        t1 = 1.0f;
        return qc <= 0.0f;
    }
    const float disc = qb * qb - 4.0f * qa * qc;
    if (disc < 0.0f) return false;
    const float root = std::sqrt(disc);
    t0 = std::max(0.0f, (-qb - root) / (2.0f * qa));
    t1 = std::min(1.0f, (-qb + root) / (2.0f * qa));
    // When the line meets the circle only beyond the segment's ends, clamping leaves t0 above t1,
    // which means no overlap.
    return t0 <= t1;
}

} // namespace

int PedestrianNetwork::addNode(const glm::vec3& position) {
    nodes_.push_back(position);
    return static_cast<int>(nodes_.size()) - 1;
}

int PedestrianNetwork::addEdge(int a, int b, float width, int crossing) {
    edges_.push_back({a, b, width, crossing});
    return static_cast<int>(edges_.size()) - 1;
}

int PedestrianNetwork::addCrossing(int a, int b, float width, int junction, bool signalised) {
    // Taken before the push, so the edge can carry the id of the crossing that in turn records the
    // edge.
    const int id = static_cast<int>(crossings_.size());
    Crossing c;
    c.junction = junction;
    c.signalised = signalised;
    c.from = nodes_[static_cast<std::size_t>(a)];
    c.to = nodes_[static_cast<std::size_t>(b)];
    c.edge = addEdge(a, b, width, id);
    crossings_.push_back(c);
    return id;
}

std::optional<glm::vec3> PedestrianNetwork::randomPointInRing(const glm::vec3& centre, float minRadius,
                                                              float maxRadius) const {
    // The parts of pavement edges inside the outer circle, less what lies inside the inner one.
    struct Piece {
        glm::vec3 a, b;
    };
    std::vector<Piece> pieces;
    for (const WalkEdge& e : edges_) {
        // Edges that cross a road are left out, so a chosen point is on a pavement.
        if (e.crossing >= 0) continue;
        const glm::vec3& a = nodes_[static_cast<std::size_t>(e.a)];
        const glm::vec3& b = nodes_[static_cast<std::size_t>(e.b)];
        float o0 = 0.0f, o1 = 0.0f;
        if (!spanWithin(a, b, centre, maxRadius, o0, o1)) continue;
        float i0 = 0.0f, i1 = 0.0f;
        const bool inner = minRadius > 0.0f && spanWithin(a, b, centre, minRadius, i0, i1);
        const auto piece = [&](float s0, float s1) {
            // Drops slivers and also the empty or reversed spans that arise when the inner circle
            // covers an end of the outer span.
            if (s1 - s0 <= 1e-4f) return;
            pieces.push_back({glm::mix(a, b, s0), glm::mix(a, b, s1)});
        };
        if (!inner) {
            piece(o0, o1);
        } else {
            // An outer span of 0 to 1 with an inner one of 0.3 to 0.6 leaves 0 to 0.3 and 0.6 to
            // 1.
            piece(o0, std::min(o1, i0));
            piece(std::max(o0, i1), o1);
        }
    }
    if (pieces.empty()) return std::nullopt;
    // Chosen by index, not weighted by length, so a short piece counts as much as a long one.
    const int chosen = engine::Random::range(0, static_cast<int>(pieces.size()) - 1);
    const Piece& p = pieces[static_cast<std::size_t>(chosen)];
    glm::vec3 point = glm::mix(p.a, p.b, engine::Random::value());
    // Rounding at the ends of a piece may step a hair outside the ring; pull the point back onto it.
    const float r = flatLength(point - centre);
    if (r > maxRadius || r < minRadius) point = glm::mix(p.a, p.b, 0.5f);
    return point;
}

int PedestrianNetwork::componentCount() const {
    std::vector<int> parent(nodes_.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto find = [&](int x) {
        // Each step links a node to its grandparent, which shortens the chain for later lookups.
        while (parent[static_cast<std::size_t>(x)] != x)
            x = parent[static_cast<std::size_t>(x)] =
                parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
        return x;
    };
    for (const WalkEdge& e : edges_)
        parent[static_cast<std::size_t>(find(e.a))] = find(e.b);
    // Each group has one root, a node that is its own parent. Four nodes with edges 0-1 and 1-2
    // leave roots 2 and 3, so two groups; a node without edges counts as one.
    int groups = 0;
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        groups += find(static_cast<int>(i)) == static_cast<int>(i) ? 1 : 0;
    return groups;
}

} // namespace packages
