#include "content/city/CityNavInput.h"

#include "content/city/CityRoadMesh.h"
#include "engine/nav/NavMesh.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/common.hpp>
#include <limits>

namespace content {
namespace {

constexpr float kCell = 2.0f;
// How far (m) a lawn may stray from the ground under it when its cells are merged: a quarter of the
// navigation voxel's height.
constexpr float kFlat = 0.025f;
// The longest side of a merged lawn, in cells: longer ones would be clipped by too many tiles.
constexpr int kMaxCells = 16;

// The corners of a box numbered by their bits (x 1, y 2, z 4), set high when the axis is: the underside
// first, then the top and the four sides.
const std::vector<std::uint32_t> kBoxFaces = {
    0, 1, 5, 0, 5, 4, // bottom
    2, 6, 7, 2, 7, 3, // top
    0, 2, 3, 0, 3, 1, // -z
    4, 5, 7, 4, 7, 6, // +z
    0, 4, 6, 0, 6, 2, // -x
    1, 3, 7, 1, 7, 5, // +x
};

// Where the walkable triangles of an input lie, coarsely: per square of a grid, the heights its
// triangles span. Enough to tell whether any ground might lie under a rectangle between two heights.
class GroundBelow {
public:
    explicit GroundBelow(const engine::NavMeshInput& nav) : lo_(nav.boundsMin()) {
        const glm::vec3 hi = nav.boundsMax();
        nx_ = std::max(1, static_cast<int>((hi.x - lo_.x) / kSquare) + 1);
        nz_ = std::max(1, static_cast<int>((hi.z - lo_.z) / kSquare) + 1);
        spans_.resize(static_cast<std::size_t>(nx_ * nz_));
        for (std::size_t t = 0; t < nav.triangleCount(); ++t) {
            if (nav.triangleAreas[t] == engine::NavArea::NotWalkable) continue;
            glm::vec3 a(std::numeric_limits<float>::max()), b(-std::numeric_limits<float>::max());
            for (std::size_t k = 0; k < 3; ++k) {
                a = glm::min(a, nav.vertices[nav.indices[t * 3 + k]]);
                b = glm::max(b, nav.vertices[nav.indices[t * 3 + k]]);
            }
            forSquares({a.x, a.z}, {b.x, b.z}, [&](std::size_t i) { spans_[i].emplace_back(a.y, b.y); });
        }
    }
    // True when a walkable triangle near the rectangle [lo, hi] reaches into the heights (y0, y1).
    bool within(glm::vec2 lo, glm::vec2 hi, float y0, float y1) const {
        bool found = false;
        forSquares(lo, hi, [&](std::size_t i) {
            for (const glm::vec2& span : spans_[i])
                found = found || (span.x < y1 && span.y > y0);
        });
        return found;
    }

private:
    static constexpr float kSquare = 8.0f;
    // Calls fn with the index of every square the rectangle [lo, hi] touches.
    template <class Fn> void forSquares(glm::vec2 lo, glm::vec2 hi, const Fn& fn) const {
        const auto cell = [](float v, float o, int n) {
            return std::clamp(static_cast<int>(std::floor((v - o) / kSquare)), 0, n - 1);
        };
        for (int z = cell(lo.y, lo_.z, nz_); z <= cell(hi.y, lo_.z, nz_); ++z)
            for (int x = cell(lo.x, lo_.x, nx_); x <= cell(hi.x, lo_.x, nx_); ++x)
                fn(static_cast<std::size_t>(z * nx_ + x));
    }
    glm::vec3 lo_;
    int nx_ = 1, nz_ = 1;
    std::vector<std::vector<glm::vec2>> spans_;
};

int lawnArea(Surface s) {
    if (s == Surface::Yard) return CityLayout::kGrassArea;
    if (s == Surface::Park) return CityRoadMesh::kParkArea;
    return -1;
}

} // namespace

void CityNavInput::lawns(const CityLayout& city, engine::NavMeshInput& nav) {
    const glm::vec2 lo = city.terrain.innerMin(), hi = city.terrain.innerMax();
    const int nx = static_cast<int>((hi.x - lo.x) / kCell), nz = static_cast<int>((hi.y - lo.y) / kCell);
    // Per grid point its area, or -1 where the streets (or nothing walkable) lie.
    std::vector<int> area(static_cast<std::size_t>((nx + 1) * (nz + 1)));
    std::vector<glm::vec3> points(area.size());
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            const float x = lo.x + static_cast<float>(i) * kCell, z = lo.y + static_cast<float>(j) * kCell;
            const std::size_t k = static_cast<std::size_t>(j * (nx + 1) + i);
            area[k] = lawnArea(city.surfaceAt(x, z));
            points[k] = {x, city.terrain.height(x, z), z};
        }
    // Only whole cells of one lawn: a cell touching the pavement would lay grass over its edge.
    const auto at = [nx](int i, int j) { return static_cast<std::size_t>(j * (nx + 1) + i); };
    std::vector<int> cellArea(static_cast<std::size_t>(nx * nz), -1);
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            const int a = area[at(i, j)];
            if (a >= 0 && area[at(i + 1, j)] == a && area[at(i + 1, j + 1)] == a && area[at(i, j + 1)] == a)
                cellArea[static_cast<std::size_t>(j * nx + i)] = a;
        }
    // The ground is mostly level or an even slope, and the build voxelises every triangle on its own:
    // cells of one lawn that lie in one plane go in as one rectangle, two triangles instead of two a cell.
    // The plane is the first cell's; every grid point the rectangle covers keeps within kFlat of it.
    const auto cellOf = [nx](int i, int j) { return static_cast<std::size_t>(j * nx + i); };
    std::vector<bool> taken(cellArea.size(), false);
    std::vector<std::int32_t> used(points.size(), -1);
    std::vector<glm::vec3> corners;
    std::vector<std::uint32_t> tris[2];
    const auto corner = [&](int i, int j) {
        std::int32_t& k = used[at(i, j)];
        if (k < 0) {
            k = static_cast<std::int32_t>(corners.size());
            corners.push_back(points[at(i, j)]);
        }
        return static_cast<std::uint32_t>(k);
    };
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            const int a = cellArea[cellOf(i, j)];
            if (a < 0 || taken[cellOf(i, j)]) continue;
            const float y0 = points[at(i, j)].y;
            const float dx = points[at(i + 1, j)].y - y0, dz = points[at(i, j + 1)].y - y0;
            const auto onPlane = [&](int pi, int pj) {
                return std::abs(points[at(pi, pj)].y - (y0 + dx * static_cast<float>(pi - i) +
                                                        dz * static_cast<float>(pj - j))) <= kFlat;
            };
            // A cell may join when it is free, of the same lawn, and its far corners lie in the plane.
            const auto joins = [&](int ci, int cj) {
                return cellArea[cellOf(ci, cj)] == a && !taken[cellOf(ci, cj)] && onPlane(ci + 1, cj) &&
                       onPlane(ci + 1, cj + 1) && onPlane(ci, cj + 1);
            };
            // A cell that is not flat itself goes in on its own, as two triangles.
            const bool flat = onPlane(i + 1, j + 1);
            int w = 1;
            while (flat && i + w < nx && w < kMaxCells && joins(i + w, j))
                ++w;
            int h = 1;
            const auto rowJoins = [&](int row) {
                for (int c = i; c < i + w; ++c)
                    if (!joins(c, row)) return false;
                return true;
            };
            while (flat && j + h < nz && h < kMaxCells && rowJoins(j + h))
                ++h;
            for (int r = j; r < j + h; ++r)
                for (int c = i; c < i + w; ++c)
                    taken[cellOf(c, r)] = true;
            const std::uint32_t c0 = corner(i, j), c1 = corner(i + w, j), c2 = corner(i + w, j + h),
                                c3 = corner(i, j + h);
            auto& out = tris[a == CityLayout::kGrassArea ? 0 : 1];
            out.insert(out.end(), {c0, c3, c2, c0, c2, c1});
        }
    // One copy of the corners for both areas.
    const auto base = static_cast<std::uint32_t>(nav.vertices.size());
    nav.vertices.insert(nav.vertices.end(), corners.begin(), corners.end());
    for (int k = 0; k < 2; ++k) {
        for (std::uint32_t c : tris[k])
            nav.indices.push_back(base + c);
        nav.triangleAreas.insert(
            nav.triangleAreas.end(), tris[k].size() / 3,
            static_cast<std::uint8_t>(k == 0 ? CityLayout::kGrassArea : CityRoadMesh::kParkArea));
    }
}

void CityNavInput::append(engine::NavMeshInput& to, const engine::NavMeshInput& from) {
    const auto base = static_cast<std::uint32_t>(to.vertices.size());
    to.vertices.insert(to.vertices.end(), from.vertices.begin(), from.vertices.end());
    for (std::uint32_t i : from.indices)
        to.indices.push_back(base + i);
    to.triangleAreas.insert(to.triangleAreas.end(), from.triangleAreas.begin(), from.triangleAreas.end());
}

void CityNavInput::obstacles(const std::vector<CitySolid>& solids, engine::NavMeshInput& nav) {
    const GroundBelow ground(nav);
    const float headroom = nav.settings.agentHeight;
    for (const CitySolid& s : solids) {
        const glm::quat turn = glm::angleAxis(s.yaw, glm::vec3(0, 1, 0));
        const glm::vec3 h = s.size * 0.5f;
        std::vector<glm::vec3> corners;
        glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (int i = 0; i < 8; ++i) {
            corners.push_back(s.centre + turn * glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y,
                                                          (i & 4) ? h.z : -h.z));
            lo = glm::min(lo, glm::vec2(corners.back().x, corners.back().z));
            hi = glm::max(hi, glm::vec2(corners.back().x, corners.back().z));
        }
        // A box's underside only matters to ground less than a head's height below it, which it keeps
        // anyone from standing on. Most solids stand sunk into the ground, and their undersides were a
        // quarter of all the cells the build voxelised.
        const float bottom = s.centre.y - h.y;
        const bool underside = ground.within(lo, hi, bottom - headroom - 0.5f, bottom);
        nav.addTriangles(corners,
                         underside ? kBoxFaces
                                   : std::vector<std::uint32_t>(kBoxFaces.begin() + 6, kBoxFaces.end()),
                         engine::NavArea::NotWalkable);
    }
    // Half-metre cells: pavements are three metres wide, and the whole district builds in seconds.
    nav.settings.cellSize = 0.5f;
    nav.settings.cellHeight = 0.2f;
    nav.settings.tileSize = 64;
}

void CityNavInput::setAreaCosts(engine::NavMesh& mesh) {
    mesh.setAreaCost(CityLayout::kRoadArea, 8.0f);
    mesh.setAreaCost(CityRoadMesh::kCrossingArea, 1.0f);
    mesh.setAreaCost(CityLayout::kLotArea, 3.0f);
    mesh.setAreaCost(CityLayout::kGrassArea, 2.0f);
    mesh.setAreaCost(CityRoadMesh::kParkArea, 1.5f);
}

} // namespace content
