/*
 * Draws the city as a flat-coloured plan to be seen from straight above. It goes from coarse to
 * exact: a grid of cells coloured by surface, then building footprints, then road strips and
 * turning circles, each lifted higher than the one before so that it covers it. Heights follow the
 * terrain, so the plan floats just over the ground, and everything goes into the batcher as plain
 * coloured meshes.
 */
#include "content/city/CityMapLayer.h"

#include "content/city/CityGroundMesh.h"
#include "content/city/kit/MeshBuilder.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace content {
namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr float kCell = 6.0f;
// Heights above the ground: later layers over earlier ones, as the camera looks straight down.
constexpr float kBaseLift = 0.6f, kBuildingLift = 0.9f, kRoadLift = 1.2f;

vec4 planColour(Surface s) {
    switch (s) {
    // Roads the brightest, as on a street map, so that they read as lines even across an open square;
    // pavements and squares a step darker, still well above the blocks.
    case Surface::Road:
        return {0.93f, 0.93f, 0.90f, 1.0f};
    case Surface::Pavement:
        return {0.66f, 0.66f, 0.64f, 1.0f};
    case Surface::Plaza:
        return {0.72f, 0.69f, 0.62f, 1.0f};
    case Surface::Park:
    case Surface::Path:
        return {0.36f, 0.66f, 0.36f, 1.0f};
    case Surface::Water:
        return {0.24f, 0.50f, 0.86f, 1.0f};
    case Surface::Hill:
        return {0.47f, 0.45f, 0.36f, 1.0f};
    case Surface::Lot:
        return {0.52f, 0.52f, 0.55f, 1.0f};
    case Surface::Building:
    case Surface::Yard:
        return {0.34f, 0.35f, 0.39f, 1.0f};
    }
    return {0.34f, 0.35f, 0.39f, 1.0f};
}

// The corners must run round the quad in order, in either direction. A negative y in the cross
// product means it faces down, and swapping the second and fourth corners reverses it: (0,0),
// (6,0), (6,6) gives -36, so the ground cells below are turned over here.
void flatQuad(kit::MeshBuilder& b, vec2 p0, vec2 p1, vec2 p2, vec2 p3, float y, vec4 colour) {
    vec3 a(p0.x, y, p0.y), c1(p1.x, y, p1.y), c2(p2.x, y, p2.y), c3(p3.x, y, p3.y);
    if (glm::cross(c1 - a, c2 - a).y < 0.0f) std::swap(c1, c3);
    b.quad(a, c1, c2, c3, colour);
}

} // namespace

void CityMapLayer::build(const CityLayout& city, kit::StaticBatcher& batch) {
    const vec2 lo = city.params.extentMin - vec2(CityGroundMesh::kMargin),
               hi = city.params.extentMax + vec2(CityGroundMesh::kMargin);
    // The ground plan, in strips so each lands in its chunk.
    for (float z = lo.y; z < hi.y; z += kCell * 16.0f) {
        kit::MeshData strip;
        kit::MeshBuilder b(strip);
        // Sixteen rows of 6 m make a strip 96 m deep; the min ends the last one at the edge of the
        // plan.
        for (float zz = z; zz < std::min(z + kCell * 16.0f, hi.y); zz += kCell)
            for (float x = lo.x; x < hi.x; x += kCell) {
                const vec2 c(x + kCell * 0.5f, zz + kCell * 0.5f);
                Surface s = city.surfaceAt(c.x, c.y);
                // Roads and buildings are drawn from their true outlines further down. Left in
                // here, they would show as 6 m blocks sticking out around those outlines.
                if (s == Surface::Road || s == Surface::Pavement || s == Surface::Building) s = Surface::Yard;
                // Each cell is level at its centre's height, so on a slope neighbouring cells form
                // steps that cannot be seen from above.
                const float y = city.terrain.height(c.x, c.y) + kBaseLift;
                flatQuad(b, {x, zz}, {x + kCell, zz}, {x + kCell, zz + kCell}, {x, zz + kCell}, y,
                         planColour(s));
            }
        batch.add(strip, kit::KitMaterial::Plain);
    }
    // Buildings, darker than their blocks.
    kit::MeshData blocks;
    kit::MeshBuilder bb(blocks);
    for (const CityBuilding& building : city.buildings)
        for (const BuildingPart& part : building.parts) {
            // Upper tiers are left out, as the plan shows what stands on the ground. Heights of
            // parts count from the building's base, hence baseY for the quad.
            if (part.bottom > 0.5f) continue;
            const auto c = part.footprint.corners();
            flatQuad(bb, c[0], c[1], c[2], c[3], building.baseY + kBuildingLift, {0.20f, 0.21f, 0.25f, 1.0f});
        }
    batch.add(blocks, kit::KitMaterial::Plain);
    // Streets, pavement to pavement, and the turning circles.
    for (const CityRoad& road : city.roads) {
        kit::MeshData m;
        kit::MeshBuilder b(m);
        const vec2 a = city.nodeXZ(road.a), e = city.nodeXZ(road.b);
        const float len = glm::length(e - a);
        // Also keeps the division below away from zero when both nodes coincide.
        if (len < 0.5f) continue;
        // The strip takes 0.8 of the outer half width: 7 m to the pavement's edge draws 5.6 m to
        // each side.
        const vec2 d = (e - a) / len, s = vec2(-d.y, d.x) * (road.outerHalfWidth() * 0.8f);
        // Short pieces let the strip follow the slope. A 30 m road gets 4 pieces of 7.5 m, and
        // each is lengthened by 1 m at both ends so that they overlap and the strips close up at
        // junctions.
        const int n = std::max(1, static_cast<int>(std::ceil(len / 8.0f)));
        for (int i = 0; i < n; ++i) {
            const vec2 p = a + (e - a) * (static_cast<float>(i) / static_cast<float>(n)) - d * 1.0f;
            const vec2 q = a + (e - a) * (static_cast<float>(i + 1) / static_cast<float>(n)) + d * 1.0f;
            const vec2 mid = (p + q) * 0.5f;
            const float y = city.terrain.height(mid.x, mid.y) + kRoadLift;
            flatQuad(b, p - s, q - s, q + s, p + s, y, planColour(Surface::Road));
        }
        batch.add(m, kit::KitMaterial::Plain);
    }
    kit::MeshData circles;
    kit::MeshBuilder cb(circles);
    for (const CityNode& node : city.nodes) {
        if (!node.deadEnd) continue;
        const vec2 c(node.position.x, node.position.z);
        const float r = node.turnRadius + 1.0f, y = node.position.y + kRoadLift;
        // A fan of 16 triangles round the centre, all at the node's height.
        for (int i = 0; i < 16; ++i) {
            const float a0 = 6.2831853f * static_cast<float>(i) / 16.0f,
                        a1 = 6.2831853f * static_cast<float>(i + 1) / 16.0f;
            const vec2 p(std::cos(a0), std::sin(a0)), q(std::cos(a1), std::sin(a1));
            vec3 v0(c.x, y, c.y), v1(c.x + p.x * r, y, c.y + p.y * r), v2(c.x + q.x * r, y, c.y + q.y * r);
            // Swapping the rim points keeps the triangle facing up, as flatQuad() does for quads.
            if (glm::cross(v1 - v0, v2 - v0).y < 0.0f) std::swap(v1, v2);
            cb.triangle(v0, v1, v2, planColour(Surface::Road));
        }
    }
    batch.add(circles, kit::KitMaterial::Plain);
}

} // namespace content
