#pragma once
// Checks the city kit's tests make of generated geometry: sane vertices, faces wound the way their
// normals point, and closed outward-facing shells (by the divergence theorem: the area vectors of a
// closed surface sum to nothing and it encloses a positive volume).
#include "content/city/kit/MeshData.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kittest {

using content::kit::MeshData;

struct Shell {
    glm::dvec3 areaSum{0.0};
    double area = 0.0, volume = 0.0;
    std::size_t triangles = 0;
};

// Adds a mesh's triangles to `shell`, failing on NaNs, slivers, bad indices and faces that wind
// against their normals.
inline void addToShell(Shell& shell, const MeshData& m, const std::string& what) {
    ASSERT_EQ(m.normals.size(), m.positions.size()) << what;
    ASSERT_EQ(m.colours.size(), m.positions.size()) << what;
    ASSERT_EQ(m.uvs.size(), m.positions.size()) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        const glm::vec3 p = m.positions[i], n = m.normals[i];
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
            << what << " vertex " << i;
        ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f) << what << " normal " << i;
        ASSERT_TRUE(std::isfinite(m.uvs[i].x) && std::isfinite(m.uvs[i].y)) << what;
    }
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const auto ia = m.indices[i], ib = m.indices[i + 1], ic = m.indices[i + 2];
        ASSERT_LT(std::max({ia, ib, ic}), m.positions.size()) << what;
        const glm::dvec3 a = m.positions[ia], b = m.positions[ib], c = m.positions[ic];
        const glm::dvec3 face = glm::cross(b - a, c - a);
        const double twiceArea = glm::length(face);
        ASSERT_GT(twiceArea, 1e-7) << what << " triangle " << i / 3 << " is degenerate";
        const glm::dvec3 normals = glm::dvec3(m.normals[ia] + m.normals[ib] + m.normals[ic]);
        ASSERT_GT(glm::dot(face / twiceArea, glm::normalize(normals)), 0.99)
            << what << " triangle " << i / 3 << " winds against its normals";
        shell.areaSum += face * 0.5;
        shell.area += twiceArea * 0.5;
        shell.volume += glm::dot(a, glm::cross(b, c)) / 6.0;
        ++shell.triangles;
    }
}

// Closed: what is left of the area vectors is a rounding error of the whole area.
inline void expectClosed(const Shell& s, const std::string& what) {
    EXPECT_GT(s.triangles, 0u) << what;
    EXPECT_LT(glm::length(s.areaSum), 1e-4 * s.area + 1e-6) << what << " is not closed";
    EXPECT_GT(s.volume, 0.0) << what << " faces in";
}

// FNV-1a over every array of the mesh.
inline std::uint64_t hashOf(const MeshData& m, std::uint64_t h = 1469598103934665603ull) {
    auto bytes = [&](const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    bytes(m.positions.data(), m.positions.size() * sizeof(glm::vec3));
    bytes(m.normals.data(), m.normals.size() * sizeof(glm::vec3));
    bytes(m.colours.data(), m.colours.size() * sizeof(glm::vec4));
    bytes(m.uvs.data(), m.uvs.size() * sizeof(glm::vec2));
    bytes(m.indices.data(), m.indices.size() * sizeof(std::uint32_t));
    return h;
}

} // namespace kittest
