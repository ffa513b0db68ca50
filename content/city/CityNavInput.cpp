#include "content/city/CityNavInput.h"

#include "content/city/CityRoadMesh.h"
#include "engine/nav/NavMesh.h"

#include <glm/gtc/quaternion.hpp>

#include <array>

namespace content {
namespace {

constexpr float kCell = 2.0f;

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
    std::vector<std::uint32_t> tris[2];
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            const std::array<std::uint32_t, 4> c{static_cast<std::uint32_t>(j * (nx + 1) + i),
                                                 static_cast<std::uint32_t>(j * (nx + 1) + i + 1),
                                                 static_cast<std::uint32_t>((j + 1) * (nx + 1) + i + 1),
                                                 static_cast<std::uint32_t>((j + 1) * (nx + 1) + i)};
            const int a = area[c[0]];
            if (a < 0 || area[c[1]] != a || area[c[2]] != a || area[c[3]] != a) continue;
            auto& out = tris[a == CityLayout::kGrassArea ? 0 : 1];
            out.insert(out.end(), {c[0], c[3], c[2], c[0], c[2], c[1]});
        }
    nav.addTriangles(points, tris[0], CityLayout::kGrassArea);
    nav.addTriangles(points, tris[1], CityRoadMesh::kParkArea);
}

void CityNavInput::append(engine::NavMeshInput& to, const engine::NavMeshInput& from) {
    const auto base = static_cast<std::uint32_t>(to.vertices.size());
    to.vertices.insert(to.vertices.end(), from.vertices.begin(), from.vertices.end());
    for (std::uint32_t i : from.indices)
        to.indices.push_back(base + i);
    to.triangleAreas.insert(to.triangleAreas.end(), from.triangleAreas.begin(), from.triangleAreas.end());
}

void CityNavInput::obstacles(const std::vector<CitySolid>& solids, engine::NavMeshInput& nav) {
    for (const CitySolid& s : solids)
        nav.addBox(s.centre, s.size, glm::angleAxis(s.yaw, glm::vec3(0, 1, 0)), engine::NavArea::NotWalkable);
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
