/*
 * Turns the city layout into ground geometry: terrain tiles, the river surface and the walls. Each
 * function reads heights and surfaces from the layout and its terrain, fills short-lived meshes in
 * world coordinates and hands them to the batcher. Terrain tiles also become triangle colliders,
 * and walls become turned boxes in the solids list, while the water is only drawn. Nothing is kept
 * between calls, so the functions do not depend on each other's order, but the layout has to be
 * finished because colours come from its surface query and walls from its wall list.
 */
#include "content/city/CityGroundMesh.h"

#include "content/city/kit/MeshBuilder.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace content {
namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

// A little value noise so lawns and rock are not one flat colour.
float speckle(float x, float z) {
    // The noise is constant over cells of 1 / 0.37, about 2.7 m. Adding 100000 keeps cell numbers
    // positive for coordinates west or north of the origin before they become unsigned, where the
    // multiplications may wrap without undefined behaviour.
    const std::uint32_t ix = static_cast<std::uint32_t>(static_cast<int>(std::floor(x * 0.37f)) + 100000);
    const std::uint32_t iz = static_cast<std::uint32_t>(static_cast<int>(std::floor(z * 0.37f)) + 100000);
    std::uint32_t h = ix * 73856093u ^ iz * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The low ten bits give 0 to 1023, so the result spans 0 to 1 with both ends included.
    return static_cast<float>(h & 1023u) / 1023.0f;
}

// Called per grid vertex, so colours blend across one cell at the border between two surfaces. h
// is the terrain height at the point, passed in to save sampling it again; only hills use it.
vec4 groundColour(const CityLayout& city, float x, float z, float h) {
    // Shifts the noise to -0.03..0.03, so it varies the base colour without changing its average
    // much.
    const float n = speckle(x, z) * 0.06f - 0.03f;
    switch (city.surfaceAt(x, z)) {
    case Surface::Road:
    case Surface::Lot:
        return {0.30f, 0.30f, 0.31f, 1.0f};
    case Surface::Pavement:
    case Surface::Plaza:
        return {0.62f, 0.61f, 0.58f, 1.0f};
    case Surface::Park:
        return {0.33f + n, 0.56f + n, 0.26f, 1.0f};
    case Surface::Path:
        return {0.70f, 0.64f, 0.50f, 1.0f};
    case Surface::Yard:
        return {0.40f + n, 0.50f + n, 0.30f, 1.0f};
    case Surface::Building:
        return {0.45f, 0.41f, 0.35f, 1.0f};
    case Surface::Water:
        return {0.28f, 0.27f, 0.22f, 1.0f};
    case Surface::Hill: {
        // Grass at the foot, rock higher up.
        const float rock = std::clamp((h - city.terrain.levelHeight(x, z) - 6.0f) / 8.0f, 0.0f, 1.0f);
        const vec4 grass(0.36f + n, 0.50f + n, 0.27f, 1.0f), stone(0.52f + n, 0.49f + n, 0.44f + n, 1.0f);
        return grass + (stone - grass) * rock;
    }
    }
    return {0.4f, 0.5f, 0.3f, 1.0f};
}

} // namespace

void CityGroundMesh::build(const CityLayout& city, kit::StaticBatcher& batch,
                           std::vector<CityTriangles>& colliders) {
    const vec2 lo = city.params.extentMin - vec2(kMargin), hi = city.params.extentMax + vec2(kMargin);
    // 64 / 2 = 32 cells a side. kTile has to stay a whole multiple of kCell, or the cast would
    // drop the remainder and leave gaps between tiles.
    const int perTile = static_cast<int>(kTile / kCell);
    // Rounded up, so the last row and column may reach past hi rather than stop short of it.
    const int tilesX = static_cast<int>(std::ceil((hi.x - lo.x) / kTile));
    const int tilesZ = static_cast<int>(std::ceil((hi.y - lo.y) / kTile));
    // 33 vertices for 32 cells. Neighbouring tiles each hold their own copy of the shared edge.
    const int n = perTile + 1;
    // A ring of one extra sample on each side makes it 35 x 35. The buffer is reused, and each
    // tile overwrites all of it.
    std::vector<float> heights(static_cast<std::size_t>((n + 2) * (n + 2)));
    for (int tz = 0; tz < tilesZ; ++tz)
        for (int tx = 0; tx < tilesX; ++tx) {
            const vec2 origin = lo + vec2(static_cast<float>(tx), static_cast<float>(tz)) * kTile;
            // Heights one cell beyond the tile too, for the normals at its edge.
            const auto at = [&](int i, int j) -> float& {
                return heights[static_cast<std::size_t>((j + 1) * (n + 2) + (i + 1))];
            };
            for (int j = -1; j <= n; ++j)
                for (int i = -1; i <= n; ++i)
                    at(i, j) = city.terrain.height(origin.x + static_cast<float>(i) * kCell,
                                                   origin.y + static_cast<float>(j) * kCell);
            kit::MeshData mesh;
            mesh.positions.reserve(static_cast<std::size_t>(n * n));
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const float x = origin.x + static_cast<float>(i) * kCell;
                    const float z = origin.y + static_cast<float>(j) * kCell;
                    const float h = at(i, j);
                    mesh.positions.push_back({x, h, z});
                    // Central differences: the height drop across two cells in x and z against
                    // their 4 m width. Ground rising 1 m per cell towards +x gives (-2, 4, 0),
                    // leaning back down the slope. The ring of extra samples gives both copies of
                    // an edge vertex the same slope, so no lighting seam shows between tiles.
                    const vec3 normal = glm::normalize(
                        vec3(at(i - 1, j) - at(i + 1, j), 2.0f * kCell, at(i, j - 1) - at(i, j + 1)));
                    mesh.normals.push_back(normal);
                    mesh.colours.push_back(groundColour(city, x, z, h));
                    mesh.uvs.push_back({x * 0.25f, z * 0.25f});
                }
            for (int j = 0; j < perTile; ++j)
                for (int i = 0; i < perTile; ++i) {
                    // Matches the order the vertices were pushed in, row by row along z. Changing
                    // either loop order above breaks the indices.
                    const auto v = [&](int a, int b) { return static_cast<std::uint32_t>(b * n + a); };
                    // Faces up: counter-clockwise seen from above in x/z means (i,j) (i,j+1) (i+1,j).
                    mesh.indices.insert(mesh.indices.end(), {v(i, j), v(i, j + 1), v(i + 1, j + 1)});
                    mesh.indices.insert(mesh.indices.end(), {v(i, j), v(i + 1, j + 1), v(i + 1, j)});
                }
            // The same mesh is drawn and collided with, so feet meet the visible ground. It
            // follows the bare terrain height; the kerb that groundHeight() adds on pavements is
            // not in it.
            batch.add(mesh, kit::KitMaterial::Plain);
            CityTriangles tile;
            tile.add(mesh);
            colliders.push_back(std::move(tile));
        }
}

void CityGroundMesh::water(const CityLayout& city, kit::StaticBatcher& batch) {
    const float y = city.params.waterLevel;
    const float x0 = city.terrain.farBankX(), x1 = city.params.quayX;
    const float z0 = city.params.extentMin.y - kMargin, z1 = city.params.extentMax.y + kMargin;
    // In strips, so each lands in the chunk it lies in.
    for (float z = z0; z < z1; z += kTile) {
        kit::MeshData mesh;
        kit::MeshBuilder b(mesh);
        // Cuts the last strip off at z1 when the length is not a multiple of kTile.
        const float ze = std::min(z + kTile, z1);
        b.quad({x0, y, z}, {x0, y, ze}, {x1, y, ze}, {x1, y, z}, {0.22f, 0.42f, 0.58f, 1.0f});
        batch.add(mesh, kit::KitMaterial::Plain);
    }
}

void CityGroundMesh::walls(const CityLayout& city, kit::StaticBatcher& batch,
                           std::vector<CitySolid>& solids) {
    constexpr float kPiece = 4.0f, kThick = 0.6f;
    const CityTerrain& t = city.terrain;
    for (const CityWall& w : city.walls) {
        const vec2 d = w.b - w.a;
        const float len = glm::length(d);
        // Skips walls too short to give a direction, which also keeps the division below away from
        // zero.
        if (len < 0.1f) continue;
        const vec2 along = d / len, side(-along.y, along.x);
        // The top and foot of the wall at a point along it, from the ground on either side.
        const auto heightsAt = [&](vec2 m, float& top, float& bottom) {
            // The ground is sampled 1 m to each side, beyond the 0.3 m half thickness, so the two
            // heights are those of the upper and lower ground and either side may be the high one.
            const float h0 = t.height(m.x + side.x * 1.0f, m.y + side.y * 1.0f);
            const float h1 = t.height(m.x - side.x * 1.0f, m.y - side.y * 1.0f);
            const float high = std::max(h0, h1), low = std::min(h0, h1);
            top = high;
            // Sinks the foot 0.4 m below the lower ground so no gap opens under it. The hill and
            // quay cases go deeper still if the wall's own bottom is lower.
            bottom = low - 0.4f;
            switch (w.kind) {
            case WallKind::Hill:
                // The wall stands at least kHillWall above the level ground, and higher where the
                // hill behind it is higher.
                top = std::max(high, t.levelHeight(m.x, m.y) + CityTerrain::kHillWall);
                bottom = std::min(low, w.bottom) - 0.4f;
                break;
            case WallKind::Quay:
                top = high + 0.3f;
                bottom = std::min(low, w.bottom) - 0.4f;
                break;
            case WallKind::Retaining:
            case WallKind::Ramp:
                // A parapet along the drop.
                top = high + (high - low > 1.0f ? 0.9f : 0.0f);
                break;
            case WallKind::Terrace:
                break;
            }
        };
        // Level walls go up in one piece; walls along a slope in steps of at most a few centimetres.
        float topA = 0.0f, topB = 0.0f, footA = 0.0f, footB = 0.0f, topM = 0.0f, footM = 0.0f;
        heightsAt(w.a + along * 0.5f, topA, footA);
        heightsAt(w.b - along * 0.5f, topB, footB);
        heightsAt((w.a + w.b) * 0.5f, topM, footM);
        // The middle is compared too, so a wall whose ends are level but whose top rises or dips
        // between them is still split.
        const float rise = std::max({std::abs(topA - topB), std::abs(topA - topM), std::abs(footA - footB)});
        const int most = std::max(1, static_cast<int>(std::ceil(len / kPiece)));
        // One piece per 10 cm of rise, but none shorter than about 4 m unless the wall is. A 20 m
        // wall allows 5 pieces: a rise of 0.25 m takes 3, while a rise of 1 m is capped at 5,
        // giving steps near 20 cm.
        const int pieces = std::clamp(static_cast<int>(std::ceil(rise / 0.1f)), 1, most);
        const vec4 stone =
            w.kind == WallKind::Hill ? vec4(0.50f, 0.47f, 0.42f, 1.0f) : vec4(0.64f, 0.61f, 0.55f, 1.0f);
        for (int i = 0; i < pieces; ++i) {
            const vec2 p0 = w.a + d * (static_cast<float>(i) / static_cast<float>(pieces));
            const vec2 p1 = w.a + d * (static_cast<float>(i + 1) / static_cast<float>(pieces));
            const vec2 m = (p0 + p1) * 0.5f;
            float top = 0.0f, bottom = 0.0f;
            heightsAt(m, top, bottom);
            if (top - bottom < 0.2f) continue;
            const float yaw = std::atan2(-along.y, along.x); // turns +x along the wall
            const vec3 centre(m.x, (top + bottom) * 0.5f, m.y);
            // The extra 2 cm makes neighbouring pieces overlap, so no slit shows between them.
            const vec3 size(glm::length(p1 - p0) + 0.02f, top - bottom, kThick);
            kit::MeshData mesh;
            kit::MeshBuilder b(mesh);
            // Scale applies first, then the turn, then the move, so the size stays measured along
            // the wall.
            const glm::mat4 place =
                glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), centre), yaw, vec3(0, 1, 0)), size);
            b.box(place, stone);
            batch.add(mesh, kit::KitMaterial::Plain);
            solids.push_back({centre, size, yaw});
            if (w.kind == WallKind::Quay) {
                // A railing along the water: posts, a rail, and a solid round them.
                kit::MeshData rail;
                kit::MeshBuilder r(rail);
                const vec4 iron(0.18f, 0.20f, 0.22f, 1.0f);
                // Posts stand at most 2.5 m apart: a 4 m piece gets 2, at 0 and 2 m. The far end
                // is left to the next piece, whose first post stands there.
                const int posts = std::max(1, static_cast<int>(std::ceil(glm::length(p1 - p0) / 2.5f)));
                for (int k = 0; k < posts; ++k) {
                    const vec2 q = p0 + (p1 - p0) * (static_cast<float>(k) / static_cast<float>(posts));
                    r.box(vec3(q.x - 0.05f, top, q.y - 0.05f), vec3(q.x + 0.05f, top + 1.1f, q.y + 0.05f),
                          iron);
                }
                const glm::mat4 bar =
                    glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), vec3(m.x, top + 1.05f, m.y)), yaw,
                                           vec3(0, 1, 0)),
                               vec3(size.x, 0.08f, 0.08f));
                r.box(bar, iron);
                const glm::mat4 mid =
                    glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), vec3(m.x, top + 0.55f, m.y)), yaw,
                                           vec3(0, 1, 0)),
                               vec3(size.x, 0.05f, 0.05f));
                r.box(mid, iron);
                batch.add(rail, kit::KitMaterial::Plain);
                // A little taller than the rail, so a jump does not clear it into the river.
                solids.push_back({vec3(m.x, top + 0.9f, m.y), vec3(size.x, 1.8f, 0.2f), yaw});
            }
        }
    }
}

} // namespace content
