/*
 * Collects flat-shaded triangles in parallel arrays and turns them into a mesh. Lofts and boxes
 * are split into quads and triangles, and `triangle` alone appends vertices, which keeps the
 * arrays equally long. Callers give a point inside the shape instead of minding the corner order.
 */
#include "content/people/PersonMeshBuilder.h"

#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>

#include <array>

namespace content::people {
namespace {

// The bevelled octagon of a ring, round from +x.
std::array<glm::vec2, 8> outline(const PersonMeshBuilder::Ring& r) {
    // A bevel of 0.35 puts the corners at 0.65 of the half-size. At 0 or 1 corners coincide in
    // pairs, and the empty sides between them are dropped by `triangle`.
    const float c = 1.0f - r.bevel;
    const glm::vec2 unit[8] = {{1, -c}, {1, c}, {c, 1}, {-c, 1}, {-1, c}, {-1, -c}, {-c, -1}, {c, -1}};
    std::array<glm::vec2, 8> out;
    for (int i = 0; i < 8; ++i)
        out[static_cast<std::size_t>(i)] = {r.ox + unit[i].x * r.hx, r.oz + unit[i].y * r.hz};
    return out;
}

} // namespace

void PersonMeshBuilder::triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 inside, glm::vec4 colour) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float area = glm::length(n);
    // Drops collapsed faces, which also avoids dividing by zero below.
    if (area < 1e-9f) return;
    n /= area;
    // A negative dot means the normal points towards `inside`. Swapping two corners and negating
    // the normal together keeps winding and normal in agreement.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
        std::swap(b, c);
        n = -n;
    }
    const auto base = static_cast<std::uint32_t>(positions_.size());
    for (const glm::vec3& p : {a, b, c}) {
        positions_.push_back(p);
        normals_.push_back(n);
        colours_.push_back(colour);
    }
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

// Corners must go round the edge, as the split runs from a to c. Each half gets its own normal.
void PersonMeshBuilder::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 inside,
                             glm::vec4 colour) {
    triangle(a, b, c, inside, colour);
    triangle(a, c, d, inside, colour);
}

// `skipFrontFrom` is the index of the lower ring of the open pair: 2 leaves out the front between
// rings 2 and 3, and -1 leaves out none. Fewer than two rings add nothing.
void PersonMeshBuilder::loft(const std::vector<Ring>& rings, glm::vec4 colour, const glm::mat3& axes,
                             glm::vec3 offset, int skipFrontFrom) {
    if (rings.size() < 2) return;
    auto at = [&](const Ring& r, glm::vec2 p) { return axes * glm::vec3(p.x, r.along, p.y) + offset; };
    auto centre = [&](const Ring& r) { return axes * glm::vec3(r.ox, r.along, r.oz) + offset; };
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        const Ring &r0 = rings[i], &r1 = rings[i + 1];
        const auto o0 = outline(r0), o1 = outline(r1);
        const glm::vec3 inside = (centre(r0) + centre(r1)) * 0.5f;
        for (std::size_t k = 0; k < 8; ++k) {
            const std::size_t n = (k + 1) % 8;
            // The front face of the octagon is the one between its corners 2 and 3.
            if (static_cast<int>(i) == skipFrontFrom && k == 2) continue;
            quad(at(r0, o0[k]), at(r0, o0[n]), at(r1, o1[n]), at(r1, o1[k]), inside, colour);
        }
    }
    // Caps, fanned from the centre, turned away from the next ring in.
    for (std::size_t end : {std::size_t{0}, rings.size() - 1}) {
        const Ring& r = rings[end];
        // The neighbouring ring's centre serves as the inside point, so each cap faces out along
        // the axis.
        const Ring& in = rings[end == 0 ? 1 : end - 1];
        const auto o = outline(r);
        const glm::vec3 c = centre(r), inside = centre(in);
        for (std::size_t k = 0; k < 8; ++k)
            triangle(c, at(r, o[k]), at(r, o[(k + 1) % 8]), inside, colour);
    }
}

// Swapped `lo` and `hi` still give outward faces, since they are turned from the centre.
void PersonMeshBuilder::box(glm::vec3 lo, glm::vec3 hi, glm::vec4 colour) {
    const glm::vec3 c = (lo + hi) * 0.5f;
    const glm::vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                            {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
    for (const auto& f : faces)
        quad(p[f[0]], p[f[1]], p[f[2]], p[f[3]], c, colour);
}

// The builder is left unchanged, so its shapes stay in it after a build.
std::shared_ptr<engine::Mesh> PersonMeshBuilder::build(std::string name) const {
    return engine::Mesh::fromArrays(positions_, indices_, normals_, colours_, {}, std::move(name));
}

} // namespace content::people
