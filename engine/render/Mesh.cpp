/*
 * Makes Mesh objects from raw arrays or from a few shape measurements. The shape functions put
 * positions and outward normals into a Builder, round shapes through revolve(), and the Builder
 * orients the triangles. The fromArrays overloads chain down to the simplest one, which filters
 * triangles and fills in normals, then attach their optional lists to the result. Both routes end
 * in the constructor, which measures the bounds and takes an id.
 */
#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace engine {
namespace {

// Starts at 1, which leaves 0 free to mean "no mesh" in MeshRenderer::bounds(). Atomic, so meshes
// made on different threads still get different ids.
std::atomic<std::uint64_t> nextId{1};

// Collects vertices and triangles; each triangle is turned to face the way its vertex normals do,
// so the generators below only need to get the positions and normals right.
struct Builder {
    // Grow in step: one index addresses a position in v and its normal in n.
    std::vector<glm::vec3> v, n;
    std::vector<std::uint32_t> idx;

    // Returns the new vertex's index for use in triangle() and quad(). The normal may have any
    // length except zero, which cannot be normalised.
    std::uint32_t vertex(const glm::vec3& p, const glm::vec3& normal) {
        v.push_back(p);
        n.push_back(glm::normalize(normal));
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // The cross product is twice the triangle's area long, so the test below drops areas under
        // about 5e-7. The margin matters because sin(pi) in floats is not exactly 0, which leaves
        // a pole ring with a tiny radius.
        const glm::vec3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
        if (glm::dot(face, face) < 1e-12f) return; // collapsed at a pole
        // The three normals vote on which side is out; swapping two corners reverses the cross
        // product.
        if (glm::dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // Corners must go around the outline in order, as the split runs along a-c. Each half is
    // checked separately, so a quad with one collapsed edge still leaves one good triangle.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // Moves the arrays out, so call it once, as the last step.
    std::shared_ptr<Mesh> build(std::string name) {
        return std::make_shared<Mesh>(std::move(v), std::move(n), std::move(idx), std::move(name));
    }
};

// A ring-by-ring surface of revolution around Y: `profile(i)` gives (radius, y, normal in the XY half
// plane) for ring i. Shared by the sphere and the capsule.
template <class Profile> void revolve(Builder& b, int rings, int segments, Profile profile) {
    // Indices count from here, so the surface can be added to a builder that already holds
    // vertices.
    const std::uint32_t first = static_cast<std::uint32_t>(b.v.size());
    const int columns = segments + 1; // the seam is doubled so every column is a plain quad strip
    for (int i = 0; i < rings; ++i) {
        const auto [r, y, nr, ny] = profile(i);
        for (int s = 0; s < columns; ++s) {
            const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(a), sn = std::sin(a);
            // The profile's normal is turned by the same angle as its point, so it keeps pointing
            // away from the axis.
            b.vertex({r * c, y, r * sn}, {nr * c, ny, nr * sn});
        }
    }
    // Joins neighbouring rings, giving one band fewer than there are rings. A default sphere has
    // 17 rings of 25 columns, so 425 vertices, and 16 * 24 * 2 = 768 triangles less the 48 that
    // collapse at the poles.
    for (int i = 0; i + 1 < rings; ++i)
        for (int s = 0; s < segments; ++s) {
            // With 24 segments, ring 1 and s = 2 give a = first + 27, and c = first + 52 straight
            // below it on the next ring.
            const std::uint32_t a = first + static_cast<std::uint32_t>(i * columns + s);
            const std::uint32_t c = a + static_cast<std::uint32_t>(columns);
            b.quad(a, a + 1, c + 1, c);
        }
}

} // namespace

// Takes the arrays as given: indices must be in range and normals must match the vertices, which
// fromArrays and Builder see to beforehand.
Mesh::Mesh(std::vector<glm::vec3> vertices, std::vector<glm::vec3> normals,
           std::vector<std::uint32_t> indices, std::string name)
    : vertices_(std::move(vertices)), normals_(std::move(normals)), indices_(std::move(indices)),
      name_(std::move(name)), id_(nextId++) {
    // Without a first vertex to start from, the bounds keep their default value.
    if (!vertices_.empty()) {
        glm::vec3 lo = vertices_[0], hi = vertices_[0];
        for (const auto& p : vertices_) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        bounds_ = Bounds::fromMinMax(lo, hi);
    }
}

std::shared_ptr<Mesh> Mesh::fromArrays(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices,
                                       std::vector<glm::vec3> normals, std::vector<glm::vec4> colours,
                                       std::vector<glm::vec2> uvs, std::string name) {
    // Read before the move below, which leaves the vector without its contents.
    const std::size_t n = vertices.size();
    auto mesh = fromArrays(std::move(vertices), std::move(indices), std::move(normals), std::move(name));
    // An empty list fails this test on a mesh with vertices, so colours_ stays empty, which means
    // white.
    if (colours.size() == n) mesh->colours_ = std::move(colours);
    if (uvs.size() == n) mesh->uvs_ = std::move(uvs);
    return mesh;
}

std::shared_ptr<Mesh> Mesh::fromArrays(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices,
                                       std::vector<glm::vec3> normals, std::vector<glm::vec4> colours,
                                       std::vector<glm::vec2> uvs, std::vector<float> layers,
                                       std::string name) {
    // Taken before the move, as in the overload above, to check the layers against.
    const std::size_t n = vertices.size();
    auto mesh = fromArrays(std::move(vertices), std::move(indices), std::move(normals), std::move(colours),
                           std::move(uvs), std::move(name));
    if (layers.size() == n) mesh->layers_ = std::move(layers);
    return mesh;
}

std::shared_ptr<Mesh> Mesh::fromArrays(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices,
                                       std::vector<glm::vec3> normals, std::string name) {
    // Indices past the vertices would read past the buffers on the GPU; drop such triangles.
    std::vector<std::uint32_t> kept;
    kept.reserve(indices.size());
    // One or two indices left over at the end are ignored: 7 indices give at most 2 triangles.
    // Writing i + 2 on the left avoids size() - 2, which would wrap around on a short list.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        if (indices[i] < vertices.size() && indices[i + 1] < vertices.size() &&
            indices[i + 2] < vertices.size())
            kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
    // A list of the wrong length is replaced just like an empty one.
    if (normals.size() != vertices.size()) {
        normals.assign(vertices.size(), glm::vec3(0.0f));
        for (std::size_t i = 0; i < kept.size(); i += 3) {
            // Left unnormalised on purpose: its length is twice the area, so a triangle of area 4
            // weighs four times one of area 1. The direction follows the index order, which is not
            // corrected here as it is in Builder.
            const glm::vec3 face = glm::cross(vertices[kept[i + 1]] - vertices[kept[i]],
                                              vertices[kept[i + 2]] - vertices[kept[i]]);
            for (int k = 0; k < 3; ++k)
                normals[kept[i + k]] += face;
        }
        // A vertex that no kept triangle uses, or whose faces cancel out, has a zero sum and gets
        // straight up instead of a division by zero.
        for (auto& nm : normals)
            nm = glm::dot(nm, nm) > 0.0f ? glm::normalize(nm) : glm::vec3(0, 1, 0);
    }
    return std::make_shared<Mesh>(std::move(vertices), std::move(normals), std::move(kept), std::move(name));
}

// Each face has four corners of its own, 24 in total, because a shared corner could hold only one
// normal and the edges would look rounded.
std::shared_ptr<Mesh> Mesh::box(const glm::vec3& size) {
    Builder b;
    const glm::vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f), u(0.0f), w(0.0f);
            n[axis] = sign;
            u[(axis + 1) % 3] = 1.0f;
            w[(axis + 2) % 3] = 1.0f;
            // c is the face's centre, du and dw its half edges. For size (2, 4, 6), axis 0 and
            // sign 1 that is (1, 0, 0), (0, 2, 0) and (0, 0, 3), so the corners run (1, -2, -3),
            // (1, 2, -3), (1, 2, 3), (1, -2, 3).
            const glm::vec3 c = n * h, du = u * h, dw = w * h;
            const auto a = b.vertex(c - du - dw, n), b1 = b.vertex(c + du - dw, n),
                       c1 = b.vertex(c + du + dw, n), d = b.vertex(c - du + dw, n);
            b.quad(a, b1, c1, d);
        }
    return b.build("box");
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int rings, int segments) {
    Builder b;
    // The smallest closed shape: two poles with one ring between them, and three sides.
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    revolve(b, rings + 1, segments, [&](int i) {
        // Runs from 0 at the top pole to pi at the bottom one. `rings` counts bands, hence the
        // rings + 1 circles.
        const float phi = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
        const float s = std::sin(phi), c = std::cos(phi);
        return std::array<float, 4>{radius * s, radius * c, s, c};
    });
    return b.build("sphere");
}

std::shared_ptr<Mesh> Mesh::capsule(float radius, float height, int rings, int segments) {
    Builder b;
    // Rounds down to even, at least 2: 5 becomes 4, and 1 becomes 2.
    rings = std::max(rings / 2 * 2, 2); // an even count puts a ring on each end of the straight part
    segments = std::max(segments, 3);
    // `height` includes both caps: radius 0.5 and height 2 leave 0.5 on either side of the centre.
    // At a height of 2 * radius or less this is 0, the two equators coincide, and the result is a
    // sphere.
    const float straight = std::max(height * 0.5f - radius, 0.0f);
    const int half = rings / 2;
    // Rings 0..half are the top cap, half+1..rings+1 the bottom one; the two equators bound the side.
    revolve(b, rings + 2, segments, [&](int i) {
        const bool top = i <= half;
        // Repeats the equator. With rings = 4, i = 0..5 gives k = 0, 1, 2, 2, 3, 4; the two rings
        // at k = 2 are moved apart by `straight`, and the band between them is the side.
        const int k = top ? i : i - 1;
        const float phi = glm::pi<float>() * static_cast<float>(k) / static_cast<float>(rings);
        const float s = std::sin(phi), c = std::cos(phi);
        return std::array<float, 4>{radius * s, radius * c + (top ? straight : -straight), s, c};
    });
    return b.build("capsule");
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
    Builder b;
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    // The side's normals are horizontal, so the caps below need rim vertices of their own to keep
    // a sharp edge.
    revolve(b, 2, segments, [&](int i) { return std::array<float, 4>{radius, i == 0 ? h : -h, 1.0f, 0.0f}; });
    for (float sign : {1.0f, -1.0f}) {
        const glm::vec3 n(0.0f, sign, 0.0f);
        const auto centre = b.vertex({0.0f, sign * h, 0.0f}, n);
        const std::uint32_t first = static_cast<std::uint32_t>(b.v.size());
        for (int s = 0; s < segments; ++s) {
            const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            b.vertex({radius * std::cos(a), sign * h, radius * std::sin(a)}, n);
        }
        // The last triangle wraps to the first rim vertex, as a flat cap needs no doubled seam.
        // Builder turns the triangles of both caps outwards.
        for (int s = 0; s < segments; ++s)
            b.triangle(centre, first + static_cast<std::uint32_t>(s),
                       first + static_cast<std::uint32_t>((s + 1) % segments));
    }
    return b.build("cylinder");
}

std::shared_ptr<Mesh> Mesh::plane(float size, int subdivisions) {
    Builder b;
    // Also keeps the divisions below from dividing by zero.
    subdivisions = std::max(subdivisions, 1);
    const int columns = subdivisions + 1;
    for (int z = 0; z < columns; ++z)
        for (int x = 0; x < columns; ++x) {
            // Maps 0..subdivisions to -size/2..size/2: with size 10 and 10 subdivisions, x = 3
            // lands at -2.
            const float fx = (static_cast<float>(x) / static_cast<float>(subdivisions) - 0.5f) * size;
            const float fz = (static_cast<float>(z) / static_cast<float>(subdivisions) - 0.5f) * size;
            b.vertex({fx, 0.0f, fz}, {0.0f, 1.0f, 0.0f});
        }
    for (int z = 0; z < subdivisions; ++z)
        for (int x = 0; x < subdivisions; ++x) {
            const auto a = static_cast<std::uint32_t>(z * columns + x);
            b.quad(a, a + 1, a + 1 + static_cast<std::uint32_t>(columns),
                   a + static_cast<std::uint32_t>(columns));
        }
    return b.build("plane");
}

} // namespace engine
