/*
 * Turns a city layout and its traffic network into triangles for three receivers: the batcher that
 * draws them, the collider and the navigation input. Each step fills a local MeshData and hands it
 * on, mostly through surface(), which feeds all three, while kerb faces skip navigation and paint
 * is only drawn. Road strips and other long shapes take their heights from the terrain at sampled
 * points; junctions, their corners and turning circles take theirs from a JunctionPlane. Strips
 * and junction plates meet because both stop at the same node setback. The small lifts between
 * layers decide which surface shows on top.
 */
#include "content/city/CityRoadMesh.h"

#include "content/city/JunctionPlane.h"

#include "content/city/kit/MeshBuilder.h"
#include "content/city/kit/Polygon.h"
#include "content/city/kit/RoadBuilder.h"
#include "packages/streets/LaneMarkings.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace content {
namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;
using kit::KitMaterial;
using kit::MeshBuilder;
using kit::MeshData;

constexpr float kPi = 3.14159265f;
constexpr float kKerb = CityLayout::kKerbHeight;
const vec4 kWhite(1.0f), kPaint(0.92f, 0.92f, 0.88f, 1.0f), kKerbStone(0.62f, 0.61f, 0.58f, 1.0f);

// Throughout, a vec2 is a position or direction on the ground whose y holds the world's z.
vec2 xz(const vec3& p) {
    return {p.x, p.z};
}

// A line of points on the ground (each with its own height) and the sideways direction at each.
struct GroundLine {
    std::vector<vec3> points;
    // Computed as (-d.y, d.x), so travel along +x gives a side of +z; positive offsets in band()
    // and face() go that way.
    std::vector<vec2> sides; // unit, to the left of travel
    // Metres from the start of the line, used as the texture's lengthwise coordinate so it runs on
    // across segments.
    std::vector<float> along;
};

// Splits a to b into equal segments no longer than `step`: 10 m at a step of 4 gives three
// segments of 3.33 m and four points.
GroundLine sampleLine(const CityLayout& city, vec2 a, vec2 b, float step = 4.0f) {
    GroundLine g;
    const float len = glm::length(b - a);
    const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
    // A line of almost no length still gets two points and a valid direction instead of a division
    // by zero.
    const vec2 d = len > 1e-4f ? (b - a) / len : vec2(0, 1);
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const vec2 p = a + (b - a) * t;
        g.points.push_back({p.x, city.terrain.height(p.x, p.y), p.y});
        g.sides.push_back({-d.y, d.x});
        g.along.push_back(len * t);
    }
    return g;
}

// The flat band between offsets d0 and d1 at `lift` above the line, textured `scale` metres a repeat.
// `keep(i)` picks the segments to draw.
template <class Keep>
void band(MeshData& out, const GroundLine& g, float d0, float d1, float lift, vec4 colour, float scale,
          Keep keep) {
    MeshBuilder b(out);
    for (std::size_t i = 0; i + 1 < g.points.size(); ++i) {
        if (!keep(i)) continue;
        const auto at = [&](std::size_t k, float d) {
            // Both edges take the height of the centre line, so a band is level from side to side
            // however the ground tilts across it.
            return g.points[k] + vec3(g.sides[k].x * d, lift, g.sides[k].y * d);
        };
        b.quadFacing(at(i, d0), at(i + 1, d0), at(i + 1, d1), at(i, d1), {0, 1, 0}, colour,
                     {d0 / scale, g.along[i] / scale}, {d0 / scale, g.along[i + 1] / scale},
                     {d1 / scale, g.along[i + 1] / scale}, {d1 / scale, g.along[i] / scale});
    }
}

// An upright face along offset d from y0 to y1 above the line, facing the side `side` (+1 left).
template <class Keep>
void face(MeshData& out, const GroundLine& g, float d, float y0, float y1, float side, vec4 colour,
          Keep keep) {
    MeshBuilder b(out);
    for (std::size_t i = 0; i + 1 < g.points.size(); ++i) {
        if (!keep(i)) continue;
        const vec3 o0 = g.points[i] + vec3(g.sides[i].x * d, 0, g.sides[i].y * d);
        const vec3 o1 = g.points[i + 1] + vec3(g.sides[i + 1].x * d, 0, g.sides[i + 1].y * d);
        // The normal of the segment's first point serves the whole quad, which is right only
        // because sampleLine() makes straight lines.
        const vec3 n = vec3(g.sides[i].x, 0, g.sides[i].y) * side;
        b.quadFacing(o0 + vec3(0, y0, 0), o1 + vec3(0, y0, 0), o1 + vec3(0, y1, 0), o0 + vec3(0, y1, 0), n,
                     colour);
    }
}

// A polygon laid `lift` above `ground`, facing up; texture in `scale` metre repeats.
void plate(MeshData& out, const kit::Polygon& area, const JunctionPlane& ground, float lift, vec4 colour,
           float scale) {
    const kit::Polygon p = kit::wallOrder(area);
    if (p.size() < 3) return;
    // Built apart from `out`, because the loop below rewrites the height and texture coordinates
    // of each vertex in the mesh and would otherwise move what `out` already holds.
    MeshData flat;
    MeshBuilder(flat).cap(p, 0.0f, true, colour);
    for (std::size_t i = 0; i < flat.positions.size(); ++i) {
        vec3& v = flat.positions[i];
        v.y = ground.height(v.x, v.z) + lift;
        // Texture coordinates come from world position, so the pattern continues from one plate to
        // the next.
        flat.uvs[i] = vec2(v.x, v.z) / scale;
    }
    out.append(flat);
}

// A rectangle of the layout laid on the ground in cells of about `cell` metres, `lift` above it.
void groundRect(MeshData& out, const CityLayout& city, const CityRect& r, float lift, vec4 colour,
                float scale, float cell = 4.0f) {
    // The grid runs from -half to +half on both axes: with nx = 4, i = 0, 2 and 4 land at -half,
    // the centre and +half. Each corner samples the terrain itself, so smaller cells follow the
    // ground more closely.
    MeshBuilder b(out);
    const int nx = std::max(1, static_cast<int>(std::ceil(r.half.x * 2.0f / cell)));
    const int nz = std::max(1, static_cast<int>(std::ceil(r.half.y * 2.0f / cell)));
    const auto at = [&](int i, int j) {
        const vec2 p = r.centre +
                       r.axis * (r.half.x * (2.0f * static_cast<float>(i) / static_cast<float>(nx) - 1.0f)) +
                       r.side() * (r.half.y * (2.0f * static_cast<float>(j) / static_cast<float>(nz) - 1.0f));
        return vec3(p.x, city.terrain.height(p.x, p.y) + lift, p.y);
    };
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            const vec3 p0 = at(i, j), p1 = at(i + 1, j), p2 = at(i + 1, j + 1), p3 = at(i, j + 1);
            b.quadFacing(p0, p1, p2, p3, {0, 1, 0}, colour, xz(p0) / scale, xz(p1) / scale, xz(p2) / scale,
                         xz(p3) / scale);
        }
}

void addNav(engine::NavMeshInput& nav, const MeshData& mesh, int area) {
    nav.addTriangles(mesh.positions, mesh.indices, area);
}

// Lives for one build call and holds only references, so the layout, network and receivers must
// outlast it. Nothing is kept between steps; each reads the layout afresh.
class Streets {
public:
    Streets(const CityLayout& city, const packages::StreetNetwork& net, kit::StaticBatcher& batch,
            CityTriangles& collider, engine::NavMeshInput& nav)
        : city_(city), net_(net), batch_(batch), collider_(collider), nav_(nav) {}

    void build() {
        for (std::size_t r = 0; r < city_.roads.size(); ++r)
            road(static_cast<int>(r));
        for (std::size_t n = 0; n < city_.nodes.size(); ++n)
            node(static_cast<int>(n));
        plazas();
        markings();
        crossings();
        lots();
        parks();
    }

private:
    const CityLayout& city_;
    const packages::StreetNetwork& net_;
    kit::StaticBatcher& batch_;
    CityTriangles& collider_;
    engine::NavMeshInput& nav_;

    // Where a road's strips stop short of a node: the junction's plate, or the turning circle.
    float trim(int node, bool pavement) const {
        const CityNode& n = city_.nodes[static_cast<std::size_t>(node)];
        // At a dead end the asphalt runs to the node's centre, beneath the turning disc, while the
        // pavement stops 0.3 m inside the circle's radius.
        if (n.deadEnd) return pavement ? n.turnRadius - 0.3f : 0.0f;
        // node() draws no plate for such a node, so the strips have to reach the node itself.
        if (n.roads.size() < 2) return 0.0f;
        // The same setback node() uses for its plate and corners; change one without the other and
        // a gap or overlap opens.
        return n.setback;
    }
    bool flush(vec2 p) const { return city_.square.contains(p) || city_.terrain.inTerrace(p.x, p.y); }

    // Solid ground: drawn, stood on, and walked or driven over as `area`.
    void surface(const MeshData& mesh, KitMaterial material, int area) {
        if (mesh.empty()) return;
        // Drawing and navigation receive the whole mesh; only the collider's copy loses the
        // triangles inside the square.
        batch_.add(mesh, material);
        collide(mesh);
        addNav(nav_, mesh, area);
    }
    // The square stays the flat ground at its level the player starts on: there the terrain below
    // holds them, and what lies on it a hair higher is only drawn.
    void collide(const MeshData& mesh) {
        MeshData kept;
        // All vertices are copied, even those no kept triangle uses, so the indices stay valid
        // without renumbering.
        kept.positions = mesh.positions;
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const vec3 c = (mesh.positions[mesh.indices[i]] + mesh.positions[mesh.indices[i + 1]] +
                            mesh.positions[mesh.indices[i + 2]]) /
                           3.0f;
            // The centroid decides for the whole triangle, so one lying across the square's edge
            // is either kept or dropped entire.
            if (city_.square.contains(xz(c))) continue;
            kept.indices.insert(kept.indices.end(), mesh.indices.begin() + static_cast<std::ptrdiff_t>(i),
                                mesh.indices.begin() + static_cast<std::ptrdiff_t>(i + 3));
        }
        collider_.add(kept);
    }
    // Shares only its name with the trim() that measures setbacks. Upright faces are left out of
    // the navigation input.
    void trim(const MeshData& mesh) { // kerb faces: drawn and stood against
        if (mesh.empty()) return;
        batch_.add(mesh, KitMaterial::Plain);
        collide(mesh);
    }

    // Lays one road as a strip of asphalt and two raised pavements with kerbs, between the trims
    // of its end nodes.
    void road(int r) {
        const CityRoad& road = city_.roads[static_cast<std::size_t>(r)];
        const vec2 a = city_.nodeXZ(road.a), b = city_.nodeXZ(road.b);
        const float len = glm::length(b - a);
        if (len < 0.5f) return;
        const vec2 d = (b - a) / len;
        const float hw = road.halfWidth(), outer = road.outerHalfWidth();
        const float ca = trim(road.a, false), cb = trim(road.b, false);
        const float pa = trim(road.a, true), pb = trim(road.b, true);
        // With a 20 m road and setbacks of 8 and 6 the strip is 6 m long; with 12 and 9 the two
        // plates already cover the road and no strip is made.
        if (ca + cb < len) {
            const GroundLine g = sampleLine(city_, a + d * ca, b - d * cb);
            MeshData asphalt;
            band(asphalt, g, -hw, hw, CityRoadMesh::kLift, kWhite, 8.0f, [](std::size_t) { return true; });
            surface(asphalt, KitMaterial::Asphalt, CityLayout::kRoadArea);
        }
        // Tested apart from the asphalt, since at a dead end the pavement is trimmed and the
        // asphalt is not.
        if (pa + pb >= len) return;
        const GroundLine g = sampleLine(city_, a + d * pa, b - d * pb);
        for (float side : {-1.0f, 1.0f}) {
            // No kerb where the road crosses the square or passes the terrace: those are paved flush.
            const auto raised = [&](std::size_t i) {
                // Samples the middle of the segment half a metre beyond the kerb line, so for a
                // half width of 3 m the test point is 3.5 m from the road's centre. Each side is
                // judged alone, so one can lose its kerb while the other keeps it.
                const vec2 m =
                    (xz(g.points[i]) + xz(g.points[i + 1])) * 0.5f + g.sides[i] * (side * (hw + 0.5f));
                return !flush(m);
            };
            MeshData paving, kerb;
            band(paving, g, side * hw, side * outer, kKerb, kWhite, 4.0f, raised);
            // The face starts 5 cm below the line, under the asphalt's lift, so no slit shows at
            // its foot. The sign -side turns it towards the carriageway; the back edge below faces
            // outwards.
            face(kerb, g, side * hw, -0.05f, kKerb, -side, kKerbStone, raised);
            face(kerb, g, side * outer, -0.1f, kKerb, side, kKerbStone, raised);
            surface(paving, KitMaterial::Pavement, engine::NavArea::Walkable);
            trim(kerb);
        }
    }

    // Builds a junction from its arms in angular order: first one asphalt plate, then a raised
    // pavement corner for each gap between neighbouring arms. Dead ends go to turningCircle().
    void node(int index) {
        const CityNode& n = city_.nodes[static_cast<std::size_t>(index)];
        const vec2 c(n.position.x, n.position.z);
        if (n.deadEnd) {
            turningCircle(n, c);
            return;
        }
        if (n.roads.size() < 2) return;
        struct Arm {
            // d points away from the node, and left is d turned towards growing angles, so an
            // arm's left kerb faces the right kerb of the next arm in the sorted list.
            vec2 d, left;
            float hw, outer, angle;
        };
        std::vector<Arm> arms;
        for (int r : n.roads) {
            const CityRoad& road = city_.roads[static_cast<std::size_t>(r)];
            const vec2 other = city_.nodeXZ(road.a == index ? road.b : road.a);
            const vec2 d = unit(other - c);
            arms.push_back({d, {-d.y, d.x}, road.halfWidth(), road.outerHalfWidth(), std::atan2(d.y, d.x)});
        }
        // The polygon and the corners both take arms[i + 1] as the neighbour of arms[i], which
        // holds only after this sort.
        std::sort(arms.begin(), arms.end(), [](const Arm& p, const Arm& q) { return p.angle < q.angle; });
        const float s = n.setback;
        // Plate, pavements and kerbs all read their heights from this one object, so their shared
        // edges agree.
        const JunctionPlane level = JunctionPlane::of(city_, index);
        // Where the kerb lines of two neighbouring arms meet inside the junction (none when they run
        // on in one line, or part on the outside of a bend).
        const auto inner = [&](const Arm& p, const Arm& q, float gap) -> std::optional<vec2> {
            const float den = cross2(p.d, q.d);
            // From 171 degrees up, or for almost parallel arms, the kerb lines have no usable
            // crossing; the second test also keeps the division below away from zero.
            if (gap >= kPi * 0.95f || std::abs(den) < 1e-3f) return std::nullopt;
            const vec2 a = c + p.left * p.hw, b = c - q.left * q.hw;
            // Solves a + p.d * t = b + q.d * u for t. Two arms at right angles, each with a half
            // width of 3 m, give t = 3, a corner 3 m out along both arms.
            const float t = cross2(b - a, q.d) / den;
            // A crossing behind the node or past the stop line would fold the plate's outline.
            if (t < 0.0f || t > s) return std::nullopt;
            return a + p.d * t;
        };
        const auto gapOf = [&](std::size_t i) {
            float gap = arms[(i + 1) % arms.size()].angle - arms[i].angle;
            // The last arm's neighbour is the first, so the difference wraps: arms at 180 and -90
            // degrees give -270, which becomes 90.
            if (gap <= 0.0f) gap += 2.0f * kPi;
            return gap;
        };
        // The carriageways' cross up to the stop lines, as the layout has it: the pavements fill the
        // corners right up to the roads' edges.
        kit::Polygon junction;
        for (std::size_t i = 0; i < arms.size(); ++i) {
            const Arm& arm = arms[i];
            // Each arm adds its right and left edge at the setback, then the inner corner before
            // the next arm, so the outline runs round the node without crossing itself.
            junction.push_back(c + arm.d * s - arm.left * arm.hw);
            junction.push_back(c + arm.d * s + arm.left * arm.hw);
            if (auto x = inner(arm, arms[(i + 1) % arms.size()], gapOf(i))) junction.push_back(*x);
        }
        MeshData asphalt;
        plate(asphalt, junction, level, CityRoadMesh::kLift, kWhite, 8.0f);
        surface(asphalt, KitMaterial::Asphalt, CityLayout::kRoadArea);
        // On the square or the terrace the paving is flush, so the asphalt plate is enough and
        // raised corners are left out.
        if (flush(c)) return;
        // The paved corners between neighbouring arms.
        for (std::size_t i = 0; i < arms.size(); ++i) {
            const Arm& p = arms[i];
            const Arm& q = arms[(i + 1) % arms.size()];
            const float gap = gapOf(i);
            // These four points are where the road strips of p and q end, at the kerb and at the
            // pavement's back edge, so corner and strips share their ends.
            const vec2 a0 = c + p.d * s + p.left * p.hw, a1 = c + p.d * s + p.left * p.outer;
            const vec2 b1 = c + q.d * s - q.left * q.outer, b0 = c + q.d * s - q.left * q.hw;
            const std::optional<vec2> in = inner(p, q, gap);
            kit::Polygon corner{a0, a1};
            // Where the pavements' outer edges meet, if they meet near.
            const float den = cross2(p.d, q.d);
            if (gap < kPi * 0.95f && std::abs(den) > 1e-3f) {
                const float t = cross2(b1 - a1, q.d) / den;
                const vec2 x = a1 + p.d * t;
                // Arms close to a straight line have outer edges that meet far away; the limit
                // stops a long spike. With s = 8 and an outer half width of 6, a meeting point 26
                // m or more from the node is ignored.
                if (glm::length(x - c) < s + 3.0f * std::max(p.outer, q.outer)) corner.push_back(x);
            }
            corner.push_back(b1);
            corner.push_back(b0);
            if (in) corner.push_back(*in);
            if (gap > kPi * 1.05f) {
                // The outside of a bend: round it on an arc through the pavements' outer corners.
                const float radius = std::sqrt(s * s + p.outer * p.outer);
                const float from = p.angle + std::atan2(p.outer, s),
                            to = p.angle + gap - std::atan2(q.outer, s);
                std::vector<vec2> arc;
                // Only the three quarter points are added, as a1 and b1 are already the ends of
                // the arc.
                for (int k = 1; k < 4; ++k) {
                    const float a = from + (to - from) * static_cast<float>(k) / 4.0f;
                    arc.push_back(c + vec2(std::cos(a), std::sin(a)) * radius);
                }
                // Position 2 is just after a0 and a1. No meeting point can be there, since that
                // needs a gap under 0.95 pi and the arc one over 1.05 pi.
                corner.insert(corner.begin() + 2, arc.begin(), arc.end());
            }
            MeshData paving, kerb;
            plate(paving, corner, level, kKerb, kWhite, 4.0f);
            MeshBuilder k(kerb);
            // The kerb along the junction's asphalt, and the pavement's back edge.
            const auto side = [&](vec2 u, vec2 v, vec3 towards) {
                const float yu = level.height(u.x, u.y), yv = level.height(v.x, v.y);
                k.quadFacing({u.x, yu - 0.05f, u.y}, {v.x, yv - 0.05f, v.y}, {v.x, yv + kKerb, v.y},
                             {u.x, yu + kKerb, u.y}, towards, kKerbStone);
            };
            const auto kerbTo = [&](vec2 u, vec2 v) {
                const vec2 e = v - u;
                // The sign of the cross product tells on which side of the edge the node lies, and
                // the face is turned towards it; the back edge further down uses the opposite sign
                // to face away.
                side(u, v, vec3(e.y, 0, -e.x) * (cross2(e, c - u) < 0 ? 1.0f : -1.0f));
            };
            if (in) {
                kerbTo(a0, *in);
                kerbTo(*in, b0);
            } else {
                kerbTo(a0, b0);
            }
            // This is b1's index. The outline ends with b1, b0 and perhaps the inner corner, so
            // a0, a1, x, b1, b0, in gives 6 - 3 = 3. The loop then covers a1 to b1; the ends
            // against the road strips get no face.
            const std::size_t outerEnd = corner.size() - (in ? 3 : 2);
            for (std::size_t j = 1; j < outerEnd; ++j) {
                const vec2 u = corner[j], v = corner[j + 1], f = v - u;
                side(u, v, vec3(f.y, 0, -f.x) * (cross2(f, c - u) < 0 ? -1.0f : 1.0f));
            }
            surface(paving, KitMaterial::Pavement, engine::NavArea::Walkable);
            trim(kerb);
        }
    }

    void turningCircle(const CityNode& n, vec2 c) {
        const int sides = 24;
        const float r0 = n.turnRadius, r1 = n.turnRadius + city_.params.street.pavementWidth;
        // The index is worked out from the address, so n must be a reference into city_.nodes,
        // never a copy.
        const JunctionPlane level = JunctionPlane::of(city_, static_cast<int>(&n - city_.nodes.data()));
        kit::Polygon disc;
        for (int i = 0; i < sides; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
            disc.push_back(c + vec2(std::cos(a), std::sin(a)) * r0);
        }
        MeshData asphalt;
        // The extra 4 mm keeps the disc above the road's own asphalt, which runs on to the centre;
        // at equal heights the two would flicker.
        plate(asphalt, disc, level, CityRoadMesh::kLift + 0.004f, kWhite, 8.0f);
        surface(asphalt, KitMaterial::Asphalt, CityLayout::kRoadArea);
        // The ring of pavement, open where the road comes in.
        vec2 in(0.0f);
        // With no road at the node `in` stays zero, the dot test below never passes, and the ring
        // closes all the way round.
        float hw = city_.params.street.halfWidth();
        if (!n.roads.empty()) {
            const CityRoad& road = city_.roads[static_cast<std::size_t>(n.roads[0])];
            const vec2 other = city_.nodeXZ(road.a == &n - city_.nodes.data() ? road.b : road.a);
            in = unit(other - c);
            hw = road.halfWidth();
        }
        MeshData paving, kerb;
        MeshBuilder p(paving), k(kerb);
        for (int i = 0; i < sides; ++i) {
            const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
            const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
            const vec2 u0(std::cos(a0), std::sin(a0)), u1(std::cos(a1), std::sin(a1));
            const vec2 mid = unit(u0 + u1);
            // Leaves out segments whose middle is on the road's side and within half a metre
            // beyond its half width. For a radius of 8 m, a half width of 3 m and a road along +x,
            // the middles at 7.5 and 22.5 degrees either way go: four segments of 15 degrees. The
            // dot test keeps the far side closed.
            if (glm::dot(mid, in) > 0.0f && std::abs(cross2(mid, in)) * r0 < hw + 0.5f) continue;
            const auto at = [&](vec2 u, float r) {
                const vec2 q = c + u * r;
                return vec3(q.x, level.height(q.x, q.y) + kKerb, q.y);
            };
            const vec3 i0 = at(u0, r0), i1 = at(u1, r0), o0 = at(u0, r1), o1 = at(u1, r1);
            p.quadFacing(i0, i1, o1, o0, {0, 1, 0}, kWhite, xz(i0) / 4.0f, xz(i1) / 4.0f, xz(o1) / 4.0f,
                         xz(o0) / 4.0f);
            // Measured from the ring's raised top, so the feet of both faces sit 5 cm below the
            // ground.
            const vec3 drop(0, kKerb + 0.05f, 0);
            k.quadFacing(i0 - drop, i1 - drop, i1, i0, vec3(-mid.x, 0, -mid.y), kKerbStone);
            k.quadFacing(o0 - drop, o1 - drop, o1, o0, vec3(mid.x, 0, mid.y), kKerbStone);
        }
        surface(paving, KitMaterial::Pavement, engine::NavArea::Walkable);
        trim(kerb);
    }

    void plazas() {
        MeshData square;
        // At 1 cm this lies under the asphalt's 2 cm, so roads that cross the square stay visible
        // on it.
        groundRect(square, city_, city_.square, 0.01f, kWhite, 4.0f);
        surface(square, KitMaterial::Pavement, engine::NavArea::Walkable);
        const CityParams& p = city_.params;
        MeshData terrace;
        const CityRect t = CityRect::aligned(p.terraceMin, p.terraceMax);
        // Cells of 1 m instead of the usual 4, so the paving follows the terrace's changes of
        // height more closely.
        groundRect(terrace, city_, t, 0.01f, kWhite, 4.0f, 1.0f);
        surface(terrace, KitMaterial::Pavement, engine::NavArea::Walkable);
    }

    void markings() {
        MeshData paint;
        for (const packages::LaneMarking& m : packages::laneMarkings(net_)) {
            if (m.points.size() < 2) continue;
            const float width = m.kind == packages::MarkingKind::StopLine     ? 0.4f
                                : m.kind == packages::MarkingKind::CentreLine ? 0.15f
                                                                              : 0.12f;
            const bool dashed = m.kind == packages::MarkingKind::LaneDivider;
            MeshBuilder b(paint);
            // Distance from the start of the marking, carried across its points so that the dashes
            // don't begin again at each one.
            float run = 0.0f;
            for (std::size_t i = 0; i + 1 < m.points.size(); ++i) {
                const vec3 p = m.points[i], q = m.points[i + 1];
                const vec2 d = xz(q) - xz(p);
                const float len = glm::length(d);
                if (len < 1e-3f) continue;
                const vec2 s = vec2(-d.y, d.x) / len * (width * 0.5f);
                const float t0 = run;
                // Advanced before the dash test, so unpainted stretches count towards the pattern
                // as well.
                run += len;
                // A 9 m rhythm that paints or skips whole segments by where they start: with 1 m
                // segments, those starting at 0 to 3 m are painted and those at 4 to 8 m are not.
                if (dashed && std::fmod(t0, 9.0f) > 3.0f) continue;
                const vec3 lift(0, CityRoadMesh::kPaintLift, 0);
                b.quadFacing(p + vec3(s.x, 0, s.y) + lift, q + vec3(s.x, 0, s.y) + lift,
                             q - vec3(s.x, 0, s.y) + lift, p - vec3(s.x, 0, s.y) + lift, {0, 1, 0}, kPaint);
            }
        }
        if (!paint.empty()) batch_.add(paint, KitMaterial::Plain);
    }

    void crossings() {
        for (const packages::Crossing& c : net_.walks.crossings()) {
            vec2 a = xz(c.from), b = xz(c.to);
            // From kerb to kerb: the ends pulled in off the pavement, which stays the walkers' own.
            for (int k = 0; k < 40 && city_.surfaceAt(a.x, a.y) != Surface::Road; ++k)
                a += (b - a) * (0.25f / std::max(glm::length(b - a), 0.25f));
            // Each end walks in steps of at most 0.25 m, 40 at the most, so up to 10 m. Dividing
            // by no less than 0.25 keeps a step from passing the other end. This end walks towards
            // the already moved a.
            for (int k = 0; k < 40 && city_.surfaceAt(b.x, b.y) != Surface::Road; ++k)
                b += (a - b) * (0.25f / std::max(glm::length(a - b), 0.25f));
            const float width = glm::length(b - a);
            if (width < 0.5f) continue;
            const vec2 across = (b - a) / width;
            const vec2 traffic(-across.y, across.x);
            const vec2 mid = (a + b) * 0.5f;
            // One height, taken at the middle, serves the whole crossing: marking and navigation
            // strip are both level.
            const float y = city_.terrain.height(mid.x, mid.y) + CityRoadMesh::kLift;
            // At the lights, two lines across the road; elsewhere a zebra.
            kit::RoadModel marking;
            const float yaw = std::atan2(traffic.x, traffic.y);
            if (c.signalised)
                kit::RoadBuilder::signalCrossing(marking, mid, yaw, width, y);
            else
                kit::RoadBuilder::zebraCrossing(marking, mid, yaw, width, y);
            batch_.add(marking);
            // Walkers cross here: its own navigation area over the road's.
            MeshData walk;
            MeshBuilder w(walk);
            // Half the strip's depth, making it 3 m along the traffic's direction. The strip goes
            // to navigation only and is neither drawn nor solid.
            const vec2 h = traffic * 1.5f;
            w.quadFacing({a.x - h.x, y + 0.03f, a.y - h.y}, {b.x - h.x, y + 0.03f, b.y - h.y},
                         {b.x + h.x, y + 0.03f, b.y + h.y}, {a.x + h.x, y + 0.03f, a.y + h.y}, {0, 1, 0},
                         kWhite);
            addNav(nav_, walk, CityRoadMesh::kCrossingArea);
        }
    }

    void lots() {
        for (const CityLot& lot : city_.lots) {
            MeshData asphalt;
            groundRect(asphalt, city_, lot.area, CityRoadMesh::kLift, vec4(0.85f, 0.85f, 0.85f, 1.0f), 8.0f);
            surface(asphalt, KitMaterial::Asphalt, CityLayout::kLotArea);
            MeshData paint;
            MeshBuilder b(paint);
            for (const ParkingBay& bay : lot.bays) {
                const vec2 f = unit(bay.facing), s(-f.y, f.x);
                const vec2 c(bay.position.x, bay.position.z);
                for (float side : {-1.0f, 1.0f}) {
                    const vec2 o = c + s * (side * 1.25f);
                    const vec2 p0 = o - f * 2.5f, p1 = o + f * 2.5f;
                    // Each end of a line takes its own terrain height, so the paint tilts with a
                    // sloping car park.
                    const float y0 = city_.terrain.height(p0.x, p0.y) + CityRoadMesh::kPaintLift;
                    const float y1 = city_.terrain.height(p1.x, p1.y) + CityRoadMesh::kPaintLift;
                    const vec2 w = s * 0.06f;
                    b.quadFacing({p0.x - w.x, y0, p0.y - w.y}, {p1.x - w.x, y1, p1.y - w.y},
                                 {p1.x + w.x, y1, p1.y + w.y}, {p0.x + w.x, y0, p0.y + w.y}, {0, 1, 0},
                                 kPaint);
                }
            }
            if (!paint.empty()) batch_.add(paint, KitMaterial::Plain);
        }
    }

    void parks() {
        for (const CityPark& park : city_.parks)
            for (std::size_t i = 0; i + 1 < park.pathPoints.size(); i += 2) {
                // Path points come in pairs, each its own separate stretch: 0 to 1, then 2 to 3.
                // An odd point at the end is ignored.
                const GroundLine g = sampleLine(city_, park.pathPoints[i], park.pathPoints[i + 1]);
                MeshData path;
                band(path, g, -park.pathWidth * 0.5f, park.pathWidth * 0.5f, 0.03f,
                     vec4(0.93f, 0.86f, 0.70f, 1.0f), 4.0f, [](std::size_t) { return true; });
                surface(path, KitMaterial::Pavement, engine::NavArea::Walkable);
            }
    }
};

} // namespace

// Adds to whatever the batch, collider and navigation input already hold; the caller turns them
// into objects afterwards.
void CityRoadMesh::build(const CityLayout& city, const packages::StreetNetwork& network,
                         kit::StaticBatcher& batch, CityTriangles& collider, engine::NavMeshInput& nav) {
    Streets(city, network, batch, collider, nav).build();
}

} // namespace content
