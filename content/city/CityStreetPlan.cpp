/*
 * Lays out the nodes and roads of the city from its parameters and a random generator. Grid lines
 * are fixed first, then junctions are placed on them, joined by roads, and varied with diagonals
 * and dead ends; last, junctions with roads get their set-backs. The stages share the layout
 * through Plan and refer to nodes and roads by index. Their order matters: ramps must be in the
 * terrain before node heights are read, and set-backs need the final list of arms. The random
 * draws also follow this order, so moving one changes the streets drawn after it.
 */
#include "content/city/CityStreetPlan.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace content {
namespace {

constexpr float kCrossingDepth = 3.5f; // room for a crossing in front of the stop line
constexpr float kTurnRadius = 9.0f;

// Lines between sorted anchors: each gap split into blocks as near the mean spacing as can be, the
// inner lines shaken a little. Gaps marked in `keepOpen` get no lines.
std::vector<float> fillLines(const std::vector<float>& anchors, const std::vector<bool>& keepOpen,
                             const glm::vec2& spacing, CityRandom& rng) {
    // With a mean of 60, a gap of 130 gives lround(2.17) = 2 blocks of 65, so one inner line is
    // added and shaken by up to 7.8 either way. Neighbouring lines move by at most 0.12 of a step
    // each, so the result stays sorted.
    std::vector<float> out;
    const float mean = 0.5f * (spacing.x + spacing.y);
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        out.push_back(anchors[i]);
        if (i + 1 == anchors.size() || keepOpen[i]) continue;
        const float gap = anchors[i + 1] - anchors[i];
        // At least one block, so a gap far below the mean, or one of zero between equal anchors,
        // doesn't divide by zero and simply gets no inner line.
        const int blocks = std::max(1, static_cast<int>(std::lround(gap / mean)));
        const float step = gap / static_cast<float>(blocks);
        for (int k = 1; k < blocks; ++k)
            out.push_back(anchors[i] + step * static_cast<float>(k) + rng.range(-0.12f, 0.12f) * step);
    }
    return out;
}

// The working state of one planning run. It refers to the caller's layout, parameters and
// generator, so it must not outlive them.
struct Plan {
    CityLayout& city;
    const CityParams& p;
    CityRandom& rng;
    CityGridLines lines;
    // Holds a node's index in city.nodes, or -1 where the grid has no junction.
    std::vector<std::vector<int>> gridNode; // [x index][z index]

    // The height stays 0 here; planStreets sets it at the end, once the ramps are part of the
    // terrain.
    int addNode(const glm::vec2& at) {
        CityNode n;
        n.position = {at.x, 0.0f, at.y};
        city.nodes.push_back(n);
        return static_cast<int>(city.nodes.size()) - 1;
    }

    // Adds the road to both of its nodes' lists as well, which is what later gives a node its
    // degree and its arms. The nodes must lie apart, as the direction is divided by the length.
    int addRoad(int a, int b, CityRoadKind kind) {
        CityRoad r;
        r.a = a;
        r.b = b;
        r.kind = kind;
        // Ramps, diagonals and stubs take the shape of an ordinary street.
        r.shape = kind == CityRoadKind::Avenue ? p.avenue : p.street;
        const glm::vec2 d = city.nodeXZ(b) - city.nodeXZ(a);
        r.length = std::sqrt(d.x * d.x + d.y * d.y);
        r.direction = d / r.length;
        city.roads.push_back(r);
        const int id = static_cast<int>(city.roads.size()) - 1;
        city.nodes[static_cast<std::size_t>(a)].roads.push_back(id);
        city.nodes[static_cast<std::size_t>(b)].roads.push_back(id);
        return id;
    }

    bool insideSquare(float x, float z) const {
        // The comparisons are strict, and the same 20 m margin is used for two of the grid's
        // anchors, so junctions on the streets along the square's border are kept and only those
        // inside are dropped.
        return x > p.squareMin.x - 20.0f && x < p.squareMax.x + 20.0f && z > p.squareMin.y &&
               z < p.squareMax.y;
    }
};

// Tells whether the roads still form one connected network with skipRoad left out, by merging the
// ends of each other road into groups. Nodes without roads are not counted, but a node whose only
// road is the skipped one still lists it and so counts as a group of its own.
bool connectedWithout(const CityLayout& city, int skipRoad) {
    std::vector<int> parent(city.nodes.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto find = [&](int x) {
        while (parent[static_cast<std::size_t>(x)] != x)
            x = parent[static_cast<std::size_t>(x)];
        return x;
    };
    // Joins the two groups by hanging one root under the other.
    for (std::size_t i = 0; i < city.roads.size(); ++i)
        if (static_cast<int>(i) != skipRoad)
            parent[static_cast<std::size_t>(find(city.roads[i].a))] = find(city.roads[i].b);
    int groups = 0;
    for (std::size_t i = 0; i < city.nodes.size(); ++i)
        if (!city.nodes[i].roads.empty() && find(static_cast<int>(i)) == static_cast<int>(i)) ++groups;
    return groups == 1;
}

// Changes the index of the last road, so indices held from before the call may be stale. With ten
// roads, removing road 3 moves road 9 into slot 3 and rewrites 9 to 3 at both of its nodes.
void removeRoad(CityLayout& city, int road) {
    // Removing from the middle would renumber; the road is turned into the last one and popped.
    const int last = static_cast<int>(city.roads.size()) - 1;
    for (int end :
         {city.roads[static_cast<std::size_t>(road)].a, city.roads[static_cast<std::size_t>(road)].b}) {
        auto& rs = city.nodes[static_cast<std::size_t>(end)].roads;
        rs.erase(std::remove(rs.begin(), rs.end(), road), rs.end());
    }
    if (road != last) {
        city.roads[static_cast<std::size_t>(road)] = city.roads.back();
        // This slot now holds the moved road, so these are its ends, not those of the removed one.
        for (int end :
             {city.roads[static_cast<std::size_t>(road)].a, city.roads[static_cast<std::size_t>(road)].b})
            for (int& r : city.nodes[static_cast<std::size_t>(end)].roads)
                if (r == last) r = road;
    }
    city.roads.pop_back();
}

// |u x v| / (1 + u.v): the tangent of half the angle between two unit directions.
float tanHalfAngle(const glm::vec2& u, const glm::vec2& v) {
    const float c = u.x * v.x + u.y * v.y;
    const float s = std::abs(cross2(u, v));
    // Arms at a right angle give 1 / (1 + 0) = 1, and at 60 degrees about 0.58. Opposite arms
    // would divide by zero, so they get a very large value instead, meaning that they never crowd
    // each other.
    return 1.0f + c <= 1e-5f ? 1e5f : s / (1.0f + c);
}

} // namespace

// The x lines are drawn before the z lines from the same generator, so the order of the two
// fillLines calls is part of the layout.
CityGridLines planGridLines(const CityParams& p, CityRandom& rng) {
    const CityTerrain terrain(p);
    CityGridLines g;
    const float qx = p.quarterMin.x;
    // Lines that must exist at exact places: near the quay, on both sides of the square, the
    // avenue, before the foot of the ramps, just inside the quarter and at the eastern edge. They
    // must be sorted, since fillLines measures from each to the next.
    std::vector<float> xa{p.quayX + 12.0f,
                          p.squareMin.x - 20.0f,
                          p.avenueX,
                          p.squareMax.x + 20.0f,
                          qx - p.rampLength - 10.0f,
                          qx + 20.0f,
                          terrain.innerMax().x - 17.0f};
    std::sort(xa.begin(), xa.end());
    std::vector<bool> xOpen(xa.size(), false);
    // An entry marks the gap to the right of its anchor, here the one that contains the wall at
    // qx.
    for (std::size_t i = 0; i + 1 < xa.size(); ++i)
        xOpen[i] = xa[i] < qx && xa[i + 1] > qx; // the ramps need the gap before the quarter's wall
    g.xs = fillLines(xa, xOpen, p.blockSpacing, rng);

    std::vector<float> za{terrain.innerMin().y + 17.0f, p.terraceMin.y - 22.0f, terrain.innerMax().y - 17.0f};
    for (float z : p.crossStreetsZ)
        za.push_back(z);
    std::sort(za.begin(), za.end());
    g.zs = fillLines(za, std::vector<bool>(za.size(), false), p.blockSpacing, rng);
    return g;
}

void planStreets(CityLayout& city, CityRandom& rng) {
    const CityParams& p = city.params;
    Plan plan{city, p, rng, planGridLines(p, rng), {}};
    city.gridX = plan.lines.xs;
    city.gridZ = plan.lines.zs;
    const auto& xs = plan.lines.xs;
    const auto& zs = plan.lines.zs;
    const float qx = p.quarterMin.x, qz = p.quarterMin.y;

    // Entries left at -1 are the junctions swallowed by the square; the road loops below test for
    // them.
    plan.gridNode.assign(xs.size(), std::vector<int>(zs.size(), -1));
    // Inner junctions stray a little from the lines, so few streets run exactly square; the edges,
    // the avenue, the streets round the square and whatever nears the quarter's walls stay true.
    const auto fixedLine = [&](const std::vector<float>& lines, std::size_t k,
                               const std::vector<float>& keep) {
        // The outermost lines count as fixed; a line equal to a kept value within a centimetre
        // does too, as fillLines passes anchors through unchanged.
        if (k == 0 || k + 1 == lines.size()) return true;
        for (float v : keep)
            if (std::abs(lines[k] - v) < 0.01f) return true;
        return false;
    };
    for (std::size_t i = 0; i < xs.size(); ++i)
        for (std::size_t j = 0; j < zs.size(); ++j) {
            if (plan.insideSquare(xs[i], zs[j])) continue;
            glm::vec2 at(xs[i], zs[j]);
            // A ramp's footprint is later set straight along zs[j], so the junctions at its two
            // ends have to stay on that line.
            const bool nearWall = xs[i] > qx - p.rampLength - 15.0f && zs[j] > qz - 40.0f;
            if (!nearWall && !fixedLine(xs, i, {p.avenueX, p.squareMin.x - 20.0f, p.squareMax.x + 20.0f}) &&
                !fixedLine(zs, j, p.crossStreetsZ)) {
                // One draw at a time, in a fixed order, so that every compiler lays out the same streets.
                const float dz = rng.range(-p.nodeJitter, p.nodeJitter);
                const float dx = rng.range(-p.nodeJitter, p.nodeJitter);
                at += glm::vec2(dx, dz);
            }
            plan.gridNode[i][j] = plan.addNode(at);
        }

    // East-west streets; those that meet the quarter's wall climb it by ramp on every other line.
    int crossingLine = 0;
    for (std::size_t j = 0; j < zs.size(); ++j) {
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const int a = plan.gridNode[i][j], b = plan.gridNode[i + 1][j];
            if (a < 0 || b < 0) continue;
            // Only lines beyond qz meet the wall here; before it the street simply carries on.
            if (xs[i] < qx && xs[i + 1] > qx && zs[j] > qz) {
                // Counts the lines that meet the wall: numbers 0, 2 and 4 get a ramp, while 1 and
                // 3 get no road at all across this gap.
                if (crossingLine++ % 2 != 0) continue;
                plan.addRoad(a, b, CityRoadKind::Ramp);
                CityRamp ramp;
                ramp.low = {qx - p.rampLength, zs[j]};
                ramp.high = {qx, zs[j]};
                // Covers the carriageway and the pavement on each side, with a metre to spare.
                ramp.halfWidth = p.street.halfWidth() + p.street.pavementWidth + 1.0f;
                ramp.lowY = city.terrain.levelHeight(ramp.low.x, ramp.low.y);
                ramp.highY = p.quarterHeight;
                // Added while roads are still being planned, so that the heights read for the
                // set-backs already include the slope.
                city.terrain.ramps.push_back(ramp);
                continue;
            }
            plan.addRoad(a, b, CityRoadKind::Street);
        }
    }
    // North-south streets; none climbs the quarter's southern wall.
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const bool avenue = std::abs(xs[i] - p.avenueX) < 0.01f;
        // The latest junction found in this column. Missing ones don't reset it, so one road spans
        // the gap they leave.
        int last = -1;
        for (std::size_t j = 0; j < zs.size(); ++j) {
            const int n = plan.gridNode[i][j];
            if (n < 0) continue; // the avenue runs on through the square
            if (last >= 0) {
                const float z0 = city.nodes[static_cast<std::size_t>(last)].position.z;
                // The road from the last junction before qz to the first beyond it is left out;
                // last still moves on, so the column goes on inside the quarter.
                const bool wall = xs[i] > qx && z0 < qz && zs[j] > qz;
                if (!wall) plan.addRoad(last, n, avenue ? CityRoadKind::Avenue : CityRoadKind::Street);
            }
            last = n;
        }
    }

    // Diagonals across a few blocks away from the avenue, the square, the terrace and the wall.
    const auto blockFree = [&](std::size_t i, std::size_t j) {
        // The block is judged by its grid lines, not by its shifted junctions. The caller keeps i
        // + 1 and j + 1 within range.
        const float x0 = xs[i], x1 = xs[i + 1], z0 = zs[j], z1 = zs[j + 1];
        if (i == 0 || j == 0 || i + 2 == xs.size() || j + 2 == zs.size())
            return false; // keep the edges square
        if (x0 <= p.avenueX + 1.0f && x1 >= p.avenueX - 1.0f) return false;
        if (x0 < qx && x1 > qx) return false;
        if (x0 < p.parkCentre.x && x1 > p.parkCentre.x && z0 < p.parkCentre.y && z1 > p.parkCentre.y)
            return false;
        // Turns down blocks in the square's whole band of x, whatever their z.
        if (x1 > p.squareMin.x - 25.0f && x0 < p.squareMax.x + 25.0f) return false;
        if (x0 < qx + 1.0f && x1 > qx - 1.0f && z1 > qz) return false;
        if (x1 > qx && z0 < qz + 1.0f && z1 > qz - 1.0f) return false;
        // All four corners must exist, since either diagonal may be drawn.
        for (std::size_t a = i; a <= i + 1; ++a)
            for (std::size_t b = j; b <= j + 1; ++b)
                if (plan.gridNode[a][b] < 0) return false;
        for (const glm::vec3& k : p.keepClear)
            if (k.x > x0 && k.x < x1 && k.z > z0 && k.z < z1) return false;
        return true;
    };
    std::vector<std::pair<std::size_t, std::size_t>> candidates;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < zs.size(); ++j)
            if (blockFree(i, j)) candidates.push_back({i, j});
    std::vector<std::pair<std::size_t, std::size_t>> used;
    // A pick too close to an earlier one is not counted, as d is stepped back. The loop still
    // ends, because each pick is erased from the candidates; the city may then have fewer
    // diagonals than asked for.
    for (int d = 0; d < p.diagonals && !candidates.empty(); ++d) {
        const auto pick = static_cast<std::size_t>(rng.range(0, static_cast<int>(candidates.size()) - 1));
        const auto [i, j] = candidates[pick];
        candidates.erase(candidates.begin() + static_cast<long>(pick));
        bool near = false;
        // Blocks that share a side or touch at a corner are too near: (3, 4) rules out (4, 5) but
        // not (5, 4).
        for (const auto& [ui, uj] : used)
            near = near || (std::max(ui, i) - std::min(ui, i) <= 1 && std::max(uj, j) - std::min(uj, j) <= 1);
        if (near) {
            --d;
            continue;
        }
        used.push_back({i, j});
        if (rng.chance(0.5f))
            plan.addRoad(plan.gridNode[i][j], plan.gridNode[i + 1][j + 1], CityRoadKind::Diagonal);
        else
            plan.addRoad(plan.gridNode[i + 1][j], plan.gridNode[i][j + 1], CityRoadKind::Diagonal);
    }

    // Dead ends: a street cut in two, each half ending in a turning circle.
    int made = 0;
    // The limit on tries ends the search when too few streets qualify, leaving fewer dead ends
    // than asked for.
    for (int tries = 0; made < p.deadEnds && tries < 200; ++tries) {
        const int r = rng.range(0, static_cast<int>(city.roads.size()) - 1);
        // A copy, because removeRoad puts another road in this slot and the ends are still needed
        // below.
        const CityRoad road = city.roads[static_cast<std::size_t>(r)];
        // The shortest street allowed gives stubs of 62 / 2 - 14 = 17 m.
        if (road.kind != CityRoadKind::Street || road.length < 62.0f) continue;
        const CityNode& na = city.nodes[static_cast<std::size_t>(road.a)];
        const CityNode& nb = city.nodes[static_cast<std::size_t>(road.b)];
        // Each end loses this road and gains a stub, so it keeps its three or more arms.
        if (na.roads.size() < 3 || nb.roads.size() < 3) continue;
        const glm::vec2 mid = (city.nodeXZ(road.a) + city.nodeXZ(road.b)) * 0.5f;
        if (mid.x < xs.front() + 1.0f || mid.x > xs.back() - 1.0f || mid.y < zs.front() + 1.0f ||
            mid.y > zs.back() - 1.0f)
            continue; // the streets round the edge stay whole
        // The two stubs won't meet, so the rest of the network must still join both ends.
        if (!connectedWithout(city, r)) continue;
        removeRoad(city, r);
        // Stopping 14 m short of the middle leaves 28 m between the two ends, 10 m more than their
        // two turning circles of radius 9 take up. A street of 80 m gives stubs of 26 m.
        const float stub = road.length * 0.5f - 14.0f;
        for (int end : {road.a, road.b}) {
            const glm::vec2 from = city.nodeXZ(end);
            const glm::vec2 to = from + unit(mid - from) * stub;
            const int n = plan.addNode(to);
            city.nodes[static_cast<std::size_t>(n)].deadEnd = true;
            city.nodes[static_cast<std::size_t>(n)].turnRadius = kTurnRadius;
            plan.addRoad(end, n, CityRoadKind::Stub);
        }
        ++made;
    }

    // Set-backs: far enough out that the arms' pavements clear each other, with room for crossings.
    for (std::size_t n = 0; n < city.nodes.size(); ++n) {
        CityNode& node = city.nodes[n];
        node.position.y = city.terrain.height(node.position.x, node.position.z);
        const std::size_t degree = node.roads.size();
        if (degree == 0) continue;
        // Catches nodes that ended up with one road without being cut on purpose; cars have to
        // turn there too.
        if (degree == 1 && !node.deadEnd) {
            node.deadEnd = true;
            node.turnRadius = kTurnRadius;
        }
        if (node.deadEnd) {
            node.setback = 4.0f;
            continue;
        }
        float widest = 0.0f, tightest = 1e5f;
        std::vector<glm::vec2> arms;
        for (int r : node.roads) {
            const CityRoad& road = city.roads[static_cast<std::size_t>(r)];
            widest = std::max(widest, road.outerHalfWidth());
            // Arms point away from the node, so a road that ends here is reversed.
            arms.push_back(road.a == static_cast<int>(n) ? road.direction : -road.direction);
        }
        // The smallest value belongs to the sharpest angle between two arms, the pair whose
        // pavements part last.
        for (std::size_t i = 0; i < arms.size(); ++i)
            for (std::size_t k = i + 1; k < arms.size(); ++k)
                tightest = std::min(tightest, tanHalfAngle(arms[i], arms[k]));
        node.signalised = degree >= 3;
        // Strips of half width w part at w / tan(half angle) from the centre. With w = 10, arms at
        // right angles give 10 + 3.5 = 13.5 m, and arms at 60 degrees about 17.3 + 3.5 = 20.8 m.
        // Plain bends need no crossing: a right angle gives 10 * 0.6 + 1 = 7 m, a straight run
        // hardly more than 1 m, and the cap of three widths holds back very sharp ones.
        if (node.signalised)
            node.setback = std::max(widest, widest / tightest) + kCrossingDepth;
        else
            node.setback = std::min(widest / tightest, 3.0f * widest) * 0.6f + 1.0f;
    }
}

} // namespace content
