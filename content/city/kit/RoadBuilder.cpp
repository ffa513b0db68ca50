/*
 * Turns centrelines and polygons into flat and upright quads, collected by material in a
 * RoadModel. A street is first cleaned of unusable points, then laid as strips: the centreline is
 * moved sideways, measured along its length, and filled between two offsets or raised into a wall.
 * Stop lines and crossings are rectangles placed by a yaw, and plates are capped polygons. Every
 * call appends to the model it is given, so one model can gather many streets and junctions.
 */
#include "content/city/kit/RoadBuilder.h"

#include "content/city/kit/MeshBuilder.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace content::kit {
namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

const vec4 kPaint(0.92f, 0.92f, 0.88f, 1), kKerb(0.62f, 0.61f, 0.58f, 1), kAsphalt(1.0f);

// The centreline's points moved sideways by `d` (positive: to the left of travel, (-dir.y, dir.x)),
// corners mitred so strips of different offsets meet without gaps.
std::vector<vec2> offsetLine(const std::vector<vec2>& c, float d) {
    std::vector<vec2> out(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) {
        // The ends have only one segment, so the first point uses the one after it and the last
        // the one before. The line must therefore have two points or more, with no two neighbours
        // equal, or the directions can't be normalised.
        const vec2 in = i > 0 ? glm::normalize(c[i] - c[i - 1]) : glm::normalize(c[1] - c[0]);
        const vec2 on = i + 1 < c.size() ? glm::normalize(c[i + 1] - c[i]) : in;
        const vec2 n0(-in.y, in.x), n1(-on.y, on.x);
        vec2 m = n0 + n1;
        const float len = glm::length(m);
        // On a full turn back the two normals cancel, and the incoming segment's normal is used
        // alone.
        m = len > 1e-4f ? m / len : n0;
        // Dividing by the cosine keeps the strip at `d` from both segments: at a right-angled bend
        // the dot is 0.707 and the point moves 1.414 * d. The floor of 0.3 caps the move at about
        // 3.3 * d, so at sharper bends the strip pinches in instead of shooting out.
        out[i] = c[i] + m * (d / std::max(glm::dot(m, n0), 0.3f));
    }
    return out;
}

// Running length from the first point, which gets 0: (0,0), (3,0), (3,4) gives 0, 3, 7.
std::vector<float> distances(const std::vector<vec2>& c) {
    std::vector<float> s(c.size(), 0.0f);
    for (std::size_t i = 1; i < c.size(); ++i)
        s[i] = s[i - 1] + glm::length(c[i] - c[i - 1]);
    return s;
}

// A flat band between two offsets, texture coordinates in `scale` metres along and across.
void band(MeshBuilder& b, const std::vector<vec2>& c, float d0, float d1, float y, vec4 colour, float scale) {
    // Across the band the texture is tied to the offset from the line `c`, not to the band's own
    // edge, so a 7 m road at scale 8 runs from -0.4375 to 0.4375. Along it both edges use the
    // length of `c`, which keeps them level but stretches the texture on the outside of a bend.
    const auto l0 = offsetLine(c, d0), l1 = offsetLine(c, d1);
    const auto s = distances(c);
    for (std::size_t i = 0; i + 1 < c.size(); ++i)
        b.quadFacing({l0[i].x, y, l0[i].y}, {l0[i + 1].x, y, l0[i + 1].y}, {l1[i + 1].x, y, l1[i + 1].y},
                     {l1[i].x, y, l1[i].y}, {0, 1, 0}, colour, {d0 / scale, s[i] / scale},
                     {d0 / scale, s[i + 1] / scale}, {d1 / scale, s[i + 1] / scale},
                     {d1 / scale, s[i] / scale});
}

// An upright band along the offset `d` from y0 to y1, facing towards the side `side` (+1 left, -1 right).
void wall(MeshBuilder& b, const std::vector<vec2>& c, float d, float y0, float y1, float side, vec4 colour) {
    const auto l = offsetLine(c, d);
    for (std::size_t i = 0; i + 1 < c.size(); ++i) {
        const vec2 dir = glm::normalize(c[i + 1] - c[i]);
        // The normal is the segment's own, not the mitred one, so each stretch is shaded flat up
        // to the bend.
        const vec3 n = vec3(-dir.y, 0, dir.x) * side;
        b.quadFacing({l[i].x, y0, l[i].y}, {l[i + 1].x, y0, l[i + 1].y}, {l[i + 1].x, y1, l[i + 1].y},
                     {l[i].x, y1, l[i].y}, n, colour);
    }
}

// Dashes (or, with gap 0, one solid line) `width` wide along the offset `d`.
void line(MeshBuilder& b, const std::vector<vec2>& c, float d, float y, float width, float dash, float gap) {
    // The line is moved first and measured afterwards, so dashes keep their true length on bends
    // away from the centre.
    const auto l = offsetLine(c, d);
    if (gap <= 0.0f) {
        band(b, l, -width * 0.5f, width * 0.5f, y, kPaint, 1.0f);
        return;
    }
    const auto s = distances(l);
    const float period = dash + gap;
    for (std::size_t i = 0; i + 1 < l.size(); ++i) {
        const float a = s[i], e = s[i + 1];
        if (e - a < 1e-4f) continue;
        // Dashes sit at multiples of the period from the start of the whole line, so the pattern
        // runs on through bends. With dash 3 and gap 6, a segment from 10 to 20 starts at 9 and
        // gets 10 to 12 and 18 to 20; the next segment carries on with 20 to 21.
        for (float start = std::floor(a / period) * period; start < e; start += period) {
            const float t0 = std::max(start, a), t1 = std::min(start + dash, e);
            // Drops slivers under 5 cm, and also the dash that ended before a segment which begins
            // in a gap, where the length comes out negative.
            if (t1 - t0 < 0.05f) continue;
            const vec2 p = glm::mix(l[i], l[i + 1], (t0 - a) / (e - a)),
                       q = glm::mix(l[i], l[i + 1], (t1 - a) / (e - a));
            band(b, {p, q}, -width * 0.5f, width * 0.5f, y, kPaint, 1.0f);
        }
    }
}

// The rectangle of `length` along yaw and `across` metres centred on `at`.
void flatRect(MeshBuilder& b, vec2 at, float yaw, float along, float across, float y, vec4 colour) {
    // Yaw 0 faces +z with +x across; `along` is measured on the first and `across` on the second.
    const vec2 f(std::sin(yaw), std::cos(yaw)), r(std::cos(yaw), -std::sin(yaw));
    const vec2 hf = f * (along * 0.5f), hr = r * (across * 0.5f);
    const vec2 p0 = at - hf - hr, p1 = at + hf - hr, p2 = at + hf + hr, p3 = at - hf + hr;
    b.quadFacing({p0.x, y, p0.y}, {p1.x, y, p1.y}, {p2.x, y, p2.y}, {p3.x, y, p3.y}, {0, 1, 0}, colour);
}

} // namespace

// Asking for a material creates its piece, even if nothing is then written to it; `find` looks
// without creating.
MeshData& RoadModel::piece(KitMaterial m) {
    for (auto& p : pieces)
        if (p.material == m) return p.mesh;
    pieces.push_back({m, {}});
    return pieces.back().mesh;
}

const KitPiece* RoadModel::find(KitMaterial m) const {
    for (const auto& p : pieces)
        if (p.material == m) return &p;
    return nullptr;
}

void RoadBuilder::street(RoadModel& out, const RoadSpec& road) {
    std::vector<vec2> c;
    // Points that are not finite or lie within 1 mm of the last one kept are dropped, because the
    // helpers normalise every segment and a zero-length one would spread NaN into the mesh.
    for (const auto& p : road.centreline)
        if (std::isfinite(p.x) && std::isfinite(p.y) && (c.empty() || glm::length(p - c.back()) > 1e-3f))
            c.push_back(p);
    // Writing the width test as a negation also turns away NaN. Nothing has been added to the
    // model at this point.
    if (c.size() < 2 || !(road.width > 0.0f) || !std::isfinite(road.y)) return;
    const float half = road.width * 0.5f, y = road.y, top = road.y + road.kerbHeight;
    {
        MeshBuilder asphalt(out.piece(KitMaterial::Asphalt));
        band(asphalt, c, -half, half, y, kAsphalt, 8.0f);
    }
    MeshBuilder paint(out.piece(KitMaterial::Plain));
    const float lift = y + kMarkingLift;
    const int lanes = std::max(road.lanes, 1);
    const float laneWidth = road.width / static_cast<float>(lanes);
    for (int k = 1; k < lanes; ++k) {
        const float d = -half + laneWidth * static_cast<float>(k);
        // Only a two-way road with an even number of lanes has a centre line: with 2 lanes of 3.5
        // m it is k = 1 at offset 0, while 3 lanes get two ordinary lane lines.
        const bool centre = !road.oneWay && k == lanes / 2 && lanes % 2 == 0;
        if (centre && lanes >= 4) {
            line(paint, c, d - 0.12f, lift, 0.12f, 0.0f, 0.0f);
            line(paint, c, d + 0.12f, lift, 0.12f, 0.0f, 0.0f);
        } else {
            line(paint, c, d, lift, centre ? 0.15f : 0.12f, road.dash, centre ? road.gap * 0.5f : road.gap);
        }
    }
    for (float side : {-1.0f, 1.0f})
        line(paint, c, side * (half - 0.35f), lift, 0.15f, 0.0f, 0.0f);
    // Kerbs: the face towards the road, then the top stone; pavements beyond with their outer edge.
    for (float side : {-1.0f, 1.0f}) {
        // Leaves before either side is built, so without kerbs there are no pavements either,
        // whatever their width.
        if (!road.kerbs) break;
        const float kerbOuter = half + kKerbWidth;
        // The face looks back at the road, hence -side; the outer faces below look away from it
        // and take +side.
        wall(paint, c, side * half, y, top, -side, kKerb);
        band(paint, c, side * half, side * kerbOuter, top, kKerb, 1.0f);
        if (road.pavementWidth > 0.0f) {
            MeshBuilder paving(out.piece(KitMaterial::Pavement));
            const float edge = kerbOuter + road.pavementWidth;
            band(paving, c, side * kerbOuter, side * edge, top, vec4(1.0f), 4.0f);
            // Starts 5 cm below the road's level, so that the foot of the outer face is sunk
            // rather than flush.
            wall(paint, c, side * edge, y - 0.05f, top, side, kKerb * 0.9f);
        } else {
            wall(paint, c, side * kerbOuter, y - 0.05f, top, side, kKerb);
        }
    }
}

void RoadBuilder::stopLine(RoadModel& out, glm::vec2 at, float yaw, float width, float y) {
    MeshBuilder paint(out.piece(KitMaterial::Plain));
    flatRect(paint, at, yaw, 0.4f, width, y + kMarkingLift, kPaint);
}

void RoadBuilder::zebraCrossing(RoadModel& out, glm::vec2 at, float yaw, float width, float y, float depth) {
    MeshBuilder paint(out.piece(KitMaterial::Plain));
    const vec2 r(std::cos(yaw), -std::sin(yaw));
    const float stripe = 0.5f, pitch = 1.0f;
    // One stripe per metre after taking 0.6 m off the width, and at least one: 7 m gives 6 stripes
    // centred from -2.5 to 2.5, painted from -2.75 to 2.75.
    const int count = std::max(1, static_cast<int>((width - 0.6f) / pitch));
    const float first = -static_cast<float>(count - 1) * pitch * 0.5f;
    for (int i = 0; i < count; ++i)
        flatRect(paint, at + r * (first + pitch * static_cast<float>(i)), yaw, depth, stripe,
                 y + kMarkingLift, kPaint);
}

void RoadBuilder::signalCrossing(RoadModel& out, glm::vec2 at, float yaw, float width, float y, float depth) {
    MeshBuilder paint(out.piece(KitMaterial::Plain));
    const vec2 along(std::sin(yaw), std::cos(yaw));
    const float line = 0.2f;
    // The lines lie within `depth`, outer edges on its limits: at depth 3 their centres are 1.4 m
    // from the middle and their outer edges 1.5 m.
    for (float s : {-1.0f, 1.0f})
        flatRect(paint, at + along * (s * (depth - line) * 0.5f), yaw, line, width, y + kMarkingLift, kPaint);
}

void RoadBuilder::junctionPlate(RoadModel& out, const Polygon& area, float y) {
    const Polygon p = wallOrder(area);
    // The cap is built in a mesh of its own, so that scaling the texture coordinates touches this
    // plate only and not the asphalt already in the shared piece.
    MeshData flat;
    MeshBuilder(flat).cap(p, y, true, kAsphalt);
    for (auto& uv : flat.uvs)
        uv /= 8.0f; // the asphalt's repeat
    out.piece(KitMaterial::Asphalt).append(flat);
}

void RoadBuilder::pavementPlate(RoadModel& out, const Polygon& area, float y, float kerb) {
    const Polygon p = wallOrder(area);
    const Polygon inner = inset(p, kKerbWidth);
    // An area too small or too sharp for the kerb's width adds nothing at all, since this comes
    // before any piece is touched.
    if (inner.empty()) return;
    // The kerb stones all round, a little below the asphalt so no gap shows at its foot; the paving inside.
    MeshBuilder(out.piece(KitMaterial::Plain)).ring(p, inner, y - 0.05f, y + kerb, kKerb);
    MeshData top;
    MeshBuilder(top).cap(inner, y + kerb, true, vec4(1.0f));
    for (auto& uv : top.uvs)
        uv /= 4.0f; // the slabs' repeat
    out.piece(KitMaterial::Pavement).append(top);
}

} // namespace content::kit
