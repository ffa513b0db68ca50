/*
 * Collects coloured, flat-shaded triangles in parallel arrays and turns them into a mesh. Every
 * shape ends in emit, which gives each triangle three vertices of its own, so edges stay hard. The
 * quadFacing, quadAway and fanFacing helpers fix the winding from a direction or an inner point,
 * which frees box, beam and wheel from ordering corners by hand. Shapes accumulate until build
 * hands the arrays over.
 */
#include "content/vehicles/VehicleMeshBuilder.h"

#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <numbers>

namespace content::vehicles {

// `base` must be read before the vertices go in, since the indices count from the first of the
// three. The normal is expected at unit length.
void VehicleMeshBuilder::emit(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 n, glm::vec4 ca, glm::vec4 cb,
                              glm::vec4 cc) {
    const auto base = static_cast<std::uint32_t>(positions_.size());
    positions_.insert(positions_.end(), {a, b, c});
    normals_.insert(normals_.end(), {n, n, n});
    colours_.insert(colours_.end(), {ca, cb, cc});
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

void VehicleMeshBuilder::triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 colour) {
    // The cross product's length is twice the triangle's area. Slivers near zero are dropped, as
    // dividing by that length would give an unusable normal. The corner order is kept, so the
    // caller decides which side faces out.
    const glm::vec3 n = glm::cross(b - a, c - a);
    const float area = glm::length(n);
    if (area < 1e-9f) return;
    emit(a, b, c, n / area, colour, colour, colour);
}

// Corners must run round the outline, since the split is along a-c.
void VehicleMeshBuilder::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 colour) {
    triangle(a, b, c, colour);
    triangle(a, c, d, colour);
}

void VehicleMeshBuilder::quadFacing(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 towards,
                                    glm::vec4 ca, glm::vec4 cb, glm::vec4 cc, glm::vec4 cd) {
    // The corners' order decides the winding: reversed when the face would look away from `towards`.
    const glm::vec3 n = glm::cross(c - a, d - b);
    // The cross product of the diagonals gives the facing of the whole quad. For corners (0,0),
    // (1,0), (1,1), (0,1) in the xy plane it points to +z; if `towards` is -z, swapping b and d
    // makes the order a, d, c, b. The colours swap along so each stays with its corner.
    if (glm::dot(n, towards) < 0.0f) {
        std::swap(b, d);
        std::swap(cb, cd);
    }
    // Each half gets its own normal, so a bent quad shows two flat facets. If two neighbouring
    // corners coincide, one half has no area and is skipped, leaving a single triangle.
    for (int t = 0; t < 2; ++t) {
        const glm::vec3 p = a, q = t == 0 ? b : c, r = t == 0 ? c : d;
        const glm::vec4 cp = ca, cq = t == 0 ? cb : cc, cr = t == 0 ? cc : cd;
        const glm::vec3 fn = glm::cross(q - p, r - p);
        const float area = glm::length(fn);
        if (area < 1e-9f) continue;
        emit(p, q, r, fn / area, cp, cq, cr);
    }
}

void VehicleMeshBuilder::quadFacing(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 towards,
                                    glm::vec4 colour) {
    quadFacing(a, b, c, d, towards, colour, colour, colour, colour);
}

void VehicleMeshBuilder::quadAway(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 inside,
                                  glm::vec4 colour) {
    // The direction from `inside` to the middle of the face counts as outward, so `inside` has to
    // lie behind the face.
    quadFacing(a, b, c, d, (a + b + c + d) * 0.25f - inside, colour);
}

void VehicleMeshBuilder::fanFacing(const std::vector<glm::vec3>& corners, glm::vec3 towards,
                                   glm::vec4 colour) {
    // All triangles share corner 0, so the outline should be convex. Six corners give four
    // triangles; fewer than three give none, and writing the test as i + 1 avoids wrapping below
    // zero on an empty list.
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
        glm::vec3 a = corners[0], b = corners[i], c = corners[i + 1];
        glm::vec3 n = glm::cross(b - a, c - a);
        const float area = glm::length(n);
        if (area < 1e-9f) continue;
        if (glm::dot(n, towards) < 0.0f) {
            std::swap(b, c);
            n = -n;
        }
        emit(a, b, c, n / area, colour, colour, colour);
    }
}

void VehicleMeshBuilder::box(glm::vec3 lo, glm::vec3 hi, glm::vec4 colour) {
    const glm::vec3 c = (lo + hi) * 0.5f;
    const glm::vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                            {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    // Corners 0 to 3 lie at lo.z and 4 to 7 at hi.z. Each row only has to go round its face, as
    // quadAway sorts out the winding.
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
    for (const auto& f : faces)
        quadAway(p[f[0]], p[f[1]], p[f[2]], p[f[3]], c, colour);
}

void VehicleMeshBuilder::beam(glm::vec3 a, glm::vec3 b, float thickness, glm::vec4 colour) {
    // The ends must differ, because a zero length has no direction to normalise.
    const glm::vec3 along = glm::normalize(b - a);
    // A beam close to vertical is nearly parallel to the y axis and their cross product would
    // shrink towards zero, so x helps instead.
    const glm::vec3 helper = std::abs(along.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(along, helper)) * (thickness * 0.5f);
    const glm::vec3 v = glm::normalize(glm::cross(along, u)) * (thickness * 0.5f);
    const glm::vec3 c = (a + b) * 0.5f;
    // u and v are each half the thickness long, so the section is a square with sides of
    // `thickness`.
    const glm::vec3 ring[4] = {u + v, -u + v, -u - v, u - v};
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 p = ring[i], q = ring[(i + 1) % 4];
        quadAway(a + p, a + q, b + q, b + p, c, colour);
    }
    quadFacing(a + ring[0], a + ring[1], a + ring[2], a + ring[3], -along, colour);
    quadFacing(b + ring[0], b + ring[1], b + ring[2], b + ring[3], along, colour);
}

// `facing` is 1 or -1, the side of the wheel looked at, and scales the depth offsets below. At x =
// 0.1 facing +x, the rim lies at 0.075, the spokes at 0.085 and the hub cap at 0.092, so each
// layer stands in front of the one before and they don't flicker.
void VehicleMeshBuilder::wheelFace(float x, float radius, float rimRadius, int sides, int spokes,
                                   float facing, glm::vec4 tyre, glm::vec4 rim, glm::vec4 spoke) {
    const glm::vec3 out(facing, 0, 0);
    auto at = [&](float r, float a, float px) { return glm::vec3(px, r * std::sin(a), r * std::cos(a)); };
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(sides);
    const float start = -0.5f * std::numbers::pi_v<float>;
    // The sidewall slopes in to the rim, which sits a little inside the tyre.
    const float rimX = x - facing * 0.025f;
    std::vector<glm::vec3> disc;
    for (int i = 0; i < sides; ++i) {
        const float a0 = start + step * static_cast<float>(i), a1 = a0 + step;
        quadFacing(at(radius, a0, x), at(radius, a1, x), at(rimRadius, a1, rimX), at(rimRadius, a0, rimX),
                   out, tyre);
        disc.push_back(at(rimRadius, a0, rimX));
    }
    fanFacing(disc, out, rim);
    // Spokes proud of the rim, and a hub over their middle.
    const float spokeX = x - facing * 0.015f, hub = rimRadius * 0.28f, half = rimRadius * 0.13f;
    for (int k = 0; k < spokes; ++k) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(spokes);
        const glm::vec3 dir(0, std::sin(a), std::cos(a)), side(0, std::cos(a), -std::sin(a));
        const glm::vec3 o(spokeX, 0, 0);
        quadFacing(o + dir * hub - side * half, o + dir * hub + side * half,
                   o + dir * (rimRadius * 0.95f) + side * (half * 0.7f),
                   o + dir * (rimRadius * 0.95f) - side * (half * 0.7f), out, spoke);
    }
    std::vector<glm::vec3> cap;
    for (int i = 0; i < 6; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 6.0f;
        cap.push_back(at(hub * 1.15f, a, x - facing * 0.008f));
    }
    fanFacing(cap, out, spoke);
}

// `outside` is compared exactly: 1 or -1 puts the spoked face on that side and a plain
// tyre-coloured disc on the other, and 0 puts spokes on both, as suits a wheel seen from either
// side.
void VehicleMeshBuilder::wheel(float radius, float width, int sides, int spokes, float outside,
                               glm::vec4 tyre, glm::vec4 rim, glm::vec4 spoke) {
    const float hw = width * 0.5f;
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(sides);
    auto at = [&](float r, float a, float px) { return glm::vec3(px, r * std::sin(a), r * std::cos(a)); };
    // A corner at the very bottom, so the tyre stands on its full radius.
    const float start = -0.5f * std::numbers::pi_v<float>;
    // With 12 sides each step is 30 degrees. Starting on a flat instead of a corner would leave
    // the lowest point at 0.966 of the radius, and the wheel would appear to float.
    for (int i = 0; i < sides; ++i) {
        const float a0 = start + step * static_cast<float>(i), a1 = a0 + step;
        const glm::vec3 mid = at(radius, (a0 + a1) * 0.5f, 0.0f);
        quadFacing(at(radius, a0, -hw), at(radius, a1, -hw), at(radius, a1, hw), at(radius, a0, hw), mid,
                   tyre);
    }
    const float rimRadius = radius * 0.62f;
    for (float side : {1.0f, -1.0f}) {
        if (outside == 0.0f || side == outside) {
            wheelFace(side * hw, radius, rimRadius, sides, spokes, side, tyre, rim, spoke);
        } else {
            std::vector<glm::vec3> inner;
            for (int i = 0; i < sides; ++i)
                inner.push_back(at(radius, start + step * static_cast<float>(i), side * hw));
            fanFacing(inner, glm::vec3(side, 0, 0), tyre);
        }
    }
}

// Being const, it leaves the arrays filled: shapes added afterwards join the earlier ones in the
// next build.
std::shared_ptr<engine::Mesh> VehicleMeshBuilder::build(std::string name) const {
    return engine::Mesh::fromArrays(positions_, indices_, normals_, colours_, {}, std::move(name));
}

} // namespace content::vehicles
