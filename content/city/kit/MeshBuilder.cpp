/*
 * Appends shapes to the MeshData it was given, so several can be built into one mesh. The solid
 * shapes work out corner positions and pass them to triangle and quad, the two places that write
 * vertices, normals and indices. Those two derive the flat normal from the corner order and drop
 * faces with no area, which lets callers pass collapsed faces without checking. The right corner
 * order is therefore each shape's own duty: a reversed face gets a reversed normal too. Layer
 * numbers are not written here.
 */
#include "content/city/kit/MeshBuilder.h"

#include <utility>

#include "content/city/kit/KitRandom.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <array>
#include <cmath>
#include <vector>

namespace content::kit {

void MeshBuilder::triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 colour, glm::vec2 ua,
                           glm::vec2 ub, glm::vec2 uc) {
    const glm::vec3 face = glm::cross(b - a, c - a);
    const float len = glm::length(face);
    // The cross product's length is twice the area. Written as a negated test so that a NaN length
    // is rejected as well.
    if (!(len > 1e-9f)) return; // a sliver adds nothing and has no direction
    const glm::vec3 n = face / len;
    // Taken before the inserts, while the size is still the index the first new vertex will get.
    const auto base = static_cast<std::uint32_t>(out_.positions.size());
    out_.positions.insert(out_.positions.end(), {a, b, c});
    out_.normals.insert(out_.normals.end(), {n, n, n});
    out_.colours.insert(out_.colours.end(), {colour, colour, colour});
    out_.uvs.insert(out_.uvs.end(), {ua, ub, uc});
    out_.indices.insert(out_.indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::quadFacing(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 towards,
                             glm::vec4 colour, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc, glm::vec2 ud) {
    // Swapping b and d reverses the winding and keeps a in place; the texture coordinates swap
    // along so each stays with its corner. The test looks at a, b and c alone, and a result of
    // zero leaves the order as it came.
    if (glm::dot(glm::cross(b - a, c - a), towards) < 0.0f) {
        std::swap(b, d);
        std::swap(ub, ud);
    }
    quad(a, b, c, d, colour, ua, ub, uc, ud);
}

void MeshBuilder::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 colour, glm::vec2 ua,
                       glm::vec2 ub, glm::vec2 uc, glm::vec2 ud) {
    // Adding both triangles' cross products weights the normal by area and still gives a direction
    // when one of the two has collapsed, as when two corners coincide.
    const glm::vec3 face = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
    const float len = glm::length(face);
    if (!(len > 1e-9f)) return;
    const glm::vec3 n = face / len;
    const auto base = static_cast<std::uint32_t>(out_.positions.size());
    out_.positions.insert(out_.positions.end(), {a, b, c, d});
    out_.normals.insert(out_.normals.end(), {n, n, n, n});
    out_.colours.insert(out_.colours.end(), {colour, colour, colour, colour});
    out_.uvs.insert(out_.uvs.end(), {ua, ub, uc, ud});
    out_.indices.insert(out_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void MeshBuilder::box(glm::vec3 lo, glm::vec3 hi, glm::vec4 colour) {
    // Scales the unit box to the size and moves it to the midpoint: corners (0,0,0) and (2,3,4)
    // give scales 2, 3, 4 and centre (1, 1.5, 2). Corners swapped on one axis give a negative
    // scale, which the matrix version handles as a mirror.
    glm::mat4 m(1.0f);
    m[0][0] = hi.x - lo.x;
    m[1][1] = hi.y - lo.y;
    m[2][2] = hi.z - lo.z;
    m[3] = glm::vec4((lo + hi) * 0.5f, 1.0f);
    box(m, colour);
}

void MeshBuilder::box(const glm::mat4& t, glm::vec4 colour) {
    auto p = [&](float x, float y, float z) { return glm::vec3(t * glm::vec4(x, y, z, 1.0f)); };
    // A mirroring transform turns every face inside out; swapping two opposite corners of each
    // face below turns it back.
    const bool mirrored = glm::determinant(glm::mat3(t)) < 0.0f;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-0.5f, 0.5f}) {
            // u x w = the face's outward normal, so a, a+u, a+u+w, a+w winds out.
            glm::vec3 n(0.0f), u(0.0f), w(0.0f);
            // n is half a unit long, so it is also the face's centre. For axis 0 and the positive
            // side, u is y and w is z, and y cross z is x; the negative side swaps them to point
            // the other way.
            n[axis] = sign;
            u[(axis + 1) % 3] = 1.0f;
            w[(axis + 2) % 3] = 1.0f;
            if (sign < 0) std::swap(u, w);
            const glm::vec3 c = n, hu = u * 0.5f, hw = w * 0.5f;
            glm::vec3 q[4] = {c - hu - hw, c + hu - hw, c + hu + hw, c - hu + hw};
            if (mirrored) std::swap(q[1], q[3]);
            quad(p(q[0].x, q[0].y, q[0].z), p(q[1].x, q[1].y, q[1].z), p(q[2].x, q[2].y, q[2].z),
                 p(q[3].x, q[3].y, q[3].z), colour);
        }
}

// Walls face outwards for a positive height. Each side adds its own wedge of the caps, and a cone
// skips the top one, as its walls already meet in a point.
void MeshBuilder::cylinder(glm::vec3 base, float radius, float topRadius, float height, int sides,
                           glm::vec4 colour, bool caps) {
    const glm::vec3 top = base + glm::vec3(0, height, 0);
    auto at = [&](glm::vec3 c, float r, int i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
        // Clockwise seen from above in x/z, the order walls face out in.
        return c + glm::vec3(r * std::cos(a), 0.0f, -r * std::sin(a));
    };
    for (int i = 0; i < sides; ++i) {
        const glm::vec3 b0 = at(base, radius, i), b1 = at(base, radius, i + 1);
        if (topRadius > 0.0f)
            quad(b0, b1, at(top, topRadius, i + 1), at(top, topRadius, i), colour);
        else
            triangle(b0, b1, top, colour);
        if (caps) {
            triangle(base, b1, b0, colour);
            if (topRadius > 0.0f) triangle(top, at(top, topRadius, i), at(top, topRadius, i + 1), colour);
        }
    }
}

void MeshBuilder::ball(glm::vec3 centre, glm::vec3 radii, int rings, int sides, glm::vec4 colour,
                       float jitter, unsigned seed) {
    KitRandom rng(seed);
    std::vector<glm::vec3> grid(static_cast<std::size_t>((rings + 1) * sides));
    for (int r = 0; r <= rings; ++r) {
        const float phi = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s < sides; ++s) {
            // Odd rings are turned by half a facet, 30 degrees with 6 sides, so the triangles
            // interlock instead of lining up in columns.
            const float a =
                glm::two_pi<float>() * (static_cast<float>(s) + (r % 2) * 0.5f) / static_cast<float>(sides);
            glm::vec3 d(std::sin(phi) * std::cos(a), std::cos(phi), -std::sin(phi) * std::sin(a));
            // The poles are shared by the whole ring, so they are pushed the same way for every facet.
            const float push = (r == 0 || r == rings) ? 1.0f : 1.0f + jitter * (rng.value() * 2.0f - 1.0f);
            grid[static_cast<std::size_t>(r * sides + s)] = centre + d * radii * push;
        }
        // Copies the first point over the rest because the sine of a float pi is not quite zero.
        // Left slightly apart, the pole's points would make thin slivers that triangle might keep.
        if (r == 0 || r == rings)
            for (int s = 1; s < sides; ++s)
                grid[static_cast<std::size_t>(r * sides + s)] = grid[static_cast<std::size_t>(r * sides)];
    }
    // The modulo joins the last facet of a ring to its first.
    auto g = [&](int r, int s) { return grid[static_cast<std::size_t>(r * sides + (s % sides))]; };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            // Two triangles, not a quad: jittered corners are not in one plane. At the poles one of the
            // two collapses and is dropped.
            const glm::vec3 a = g(r + 1, s), b = g(r + 1, s + 1), c = g(r, s + 1), d = g(r, s);
            triangle(a, b, c, colour);
            triangle(a, c, d, colour);
        }
}

// Polygon corners are x and z on the ground, so a corner's y becomes the mesh's z. Walls face out
// if the corners are in wall order and y1 is above y0.
void MeshBuilder::prism(const Polygon& f, float y0, float y1, glm::vec4 colour, bool bottom) {
    for (std::size_t i = 0; i < f.size(); ++i) {
        const glm::vec2 a = f[i], b = f[(i + 1) % f.size()];
        quad({a.x, y0, a.y}, {b.x, y0, b.y}, {b.x, y1, b.y}, {a.x, y1, a.y}, colour);
    }
    cap(f, y1, true, colour);
    if (bottom) cap(f, y0, false, colour);
}

void MeshBuilder::ring(const Polygon& outer, const Polygon& inner, float y0, float y1, glm::vec4 colour) {
    const std::size_t n = outer.size();
    // Corners are paired by index, so inner corner i must belong to outer corner i. Differing
    // counts draw nothing.
    if (inner.size() != n) return;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const glm::vec2 a = outer[i], b = outer[j], c = inner[i], d = inner[j];
        quad({a.x, y0, a.y}, {b.x, y0, b.y}, {b.x, y1, b.y}, {a.x, y1, a.y}, colour); // out
        quad({d.x, y0, d.y}, {c.x, y0, c.y}, {c.x, y1, c.y}, {d.x, y1, d.y}, colour); // in
        quad({a.x, y1, a.y}, {b.x, y1, b.y}, {d.x, y1, d.y}, {c.x, y1, c.y}, colour); // top
        quad({c.x, y0, c.y}, {d.x, y0, d.y}, {b.x, y0, b.y}, {a.x, y0, a.y}, colour); // bottom
    }
}

// The triples from triangulate are used as they come for an upward face, so they must already wind
// that way. Facing down swaps b and c together with their texture coordinates, which stay tied to
// the ground position, so neighbouring caps continue one pattern.
void MeshBuilder::cap(const Polygon& p, float y, bool up, glm::vec4 colour) {
    const std::vector<std::uint32_t> tris = triangulate(p);
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const glm::vec2 a = p[tris[i]], b = p[tris[i + 1]], c = p[tris[i + 2]];
        // Texture coordinates in metres, for the tiling ground textures.
        if (up)
            triangle({a.x, y, a.y}, {b.x, y, b.y}, {c.x, y, c.y}, colour, a, b, c);
        else
            triangle({a.x, y, a.y}, {c.x, y, c.y}, {b.x, y, b.y}, colour, a, c, b);
    }
}

} // namespace content::kit
