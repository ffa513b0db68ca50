// What the city puts into its navigation mesh besides the streets: lawns that follow the ground however
// their cells are merged, and solids whose undersides are left out only where that changes nothing.
#include "content/city/CityModel.h"
#include "content/city/CityNavInput.h"
#include "content/city/CityRoadMesh.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMesh.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using content::CityNavInput;
using content::CitySolid;

// The same solids as whole boxes, as NavMeshInput::addBox makes them, for comparison.
engine::NavMeshInput withWholeBoxes(engine::NavMeshInput ground, const std::vector<CitySolid>& solids) {
    for (const CitySolid& s : solids)
        ground.addBox(s.centre, s.size, glm::angleAxis(s.yaw, glm::vec3(0, 1, 0)),
                      engine::NavArea::NotWalkable);
    return ground;
}

engine::NavMeshTriangulation built(const engine::NavMeshInput& input) {
    auto& nav = engine::NavMesh::current();
    nav.setCacheFolder({});
    EXPECT_TRUE(nav.build(input).built);
    return nav.triangulation();
}

TEST(CityNavInputTest, SolidsWithoutTheirUndersidesMakeTheSameMesh) {
    engine::Engine e;
    engine::NavMeshInput ground;
    ground.addQuad({0, 0, 0}, {60, 60});
    ground.addQuad({0, 1.0f, 40}, {20, 10}); // a terrace a metre up, beside the square
    const std::vector<CitySolid> solids = {
        {{-12, 2.0f, -12}, {8, 5, 6}, 0.0f},   // a block sunk half a metre into the ground
        {{12, 3.0f, -10}, {6, 7, 9}, 0.6f},    // a turned one
        {{0, 3.5f, 10}, {10, 3, 8}, 0.0f},     // hovering a metre over the ground: nobody stands under it
        {{0, 3.0f, 40}, {6, 2, 4}, 0.0f},      // a metre over the terrace
        {{20, 0.5f, 20}, {0.3f, 1, 12}, 0.0f}, // a low wall
    };
    engine::NavMeshInput ours = ground;
    CityNavInput::obstacles(solids, ours);
    const engine::NavMeshInput whole = [&] {
        engine::NavMeshInput in = withWholeBoxes(ground, solids);
        in.settings = ours.settings;
        return in;
    }();
    // Two of the sunk solids have lost their undersides.
    EXPECT_LT(ours.triangleCount(), whole.triangleCount());

    const engine::NavMeshTriangulation a = built(ours), b = built(whole);
    ASSERT_FALSE(a.indices.empty());
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_EQ(a.areas, b.areas);
    for (std::size_t i = 0; i < a.vertices.size(); ++i)
        EXPECT_EQ(a.vertices[i], b.vertices[i]) << "vertex " << i;

    // And the hovering solid still keeps the ground under it off the mesh.
    auto& nav = engine::NavMesh::current();
    nav.build(ours);
    const auto under = nav.samplePosition({0, 0, 10}, 1.0f);
    EXPECT_FALSE(under.has_value());
}

// The ground as the lawns' two-metre cells lay it, each cell two triangles through the terrain's heights
// at its corners, split along the diagonal from its low corner.
float cellGround(const content::CityLayout& city, float x, float z) {
    const glm::vec2 lo = city.terrain.innerMin();
    const float fx = (x - lo.x) / 2.0f, fz = (z - lo.y) / 2.0f;
    const float i = std::floor(fx), j = std::floor(fz), u = fx - i, v = fz - j;
    const auto h = [&](float di, float dj) {
        return city.terrain.height(lo.x + (i + di) * 2.0f, lo.y + (j + dj) * 2.0f);
    };
    return v >= u ? h(0, 0) + u * (h(1, 1) - h(0, 1)) + v * (h(0, 1) - h(0, 0))
                  : h(0, 0) + u * (h(1, 0) - h(0, 0)) + v * (h(1, 1) - h(1, 0));
}

TEST(CityNavInputTest, MergedLawnsLieOnTheGroundOfTheirOwnArea) {
    const content::CityLayout& city = content::CityModel::shared().layout;
    engine::NavMeshInput nav;
    CityNavInput::lawns(city, nav);
    ASSERT_GT(nav.triangleCount(), 0u);
    std::size_t bigger = 0;
    for (std::size_t t = 0; t < nav.triangleCount(); ++t) {
        const glm::vec3 p0 = nav.vertices[nav.indices[t * 3]], p1 = nav.vertices[nav.indices[t * 3 + 1]],
                        p2 = nav.vertices[nav.indices[t * 3 + 2]];
        const float extent = std::max(
            {std::abs(p1.x - p0.x), std::abs(p2.x - p0.x), std::abs(p1.z - p0.z), std::abs(p2.z - p0.z)});
        bigger += extent > 2.5f;
        // Points spread over the triangle, its corners among them.
        for (float u = 0.0f; u <= 1.0f; u += 0.25f)
            for (float v = 0.0f; u + v <= 1.0f; v += 0.25f) {
                const glm::vec3 q = p0 + u * (p1 - p0) + v * (p2 - p0);
                ASSERT_NEAR(q.y, cellGround(city, q.x, q.z), 0.06f) << "at " << q.x << ", " << q.z;
            }
        const glm::vec3 c = (p0 + p1 + p2) / 3.0f;
        const content::Surface s = city.surfaceAt(c.x, c.z);
        const int area = s == content::Surface::Yard   ? content::CityLayout::kGrassArea
                         : s == content::Surface::Park ? content::CityRoadMesh::kParkArea
                                                       : -1;
        ASSERT_EQ(area, nav.triangleAreas[t]) << "at " << c.x << ", " << c.z;
    }
    // The level ground is in far fewer, larger triangles than its two-metre cells.
    EXPECT_GT(bigger, nav.triangleCount() / 2);
}

} // namespace
