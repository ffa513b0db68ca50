/*
 * Builds the city in stages that all write into one CityLayout, so their order matters. Streets
 * are planned first; the access paths and the widened square are then worked out from them, and
 * the blocks, walls and furniture come last. Each random stage draws from its own fork of the
 * seeded generator.
 */
#include "content/city/CityGenerator.h"

#include "content/city/CityBlocks.h"
#include "content/city/CityFurniture.h"
#include "content/city/CityRandom.h"
#include "content/city/CityStreetPlan.h"

#include <algorithm>

namespace content {
namespace {

// The square reaches from pavement to pavement of the streets round it.
CityRect squareBetweenStreets(const CityLayout& city) {
    const CityParams& p = city.params;
    float x0 = p.squareMin.x, x1 = p.squareMax.x, z0 = p.squareMin.y, z1 = p.squareMax.y;
    const float reach = p.street.halfWidth() + p.street.pavementWidth;
    for (float x : city.gridX) {
        // Each line below the square overwrites x0, so gridX must ascend for the nearest to win.
        // With squareMin.x 100 and reach 8, a line at 90 gives 98; one at 95 gives 103, held at
        // 100.
        if (x < p.squareMin.x) x0 = std::min(p.squareMin.x, x + reach);
        if (x > p.squareMax.x && x1 == p.squareMax.x) x1 = std::max(p.squareMax.x, x - reach);
    }
    for (float z : city.gridZ) {
        if (z < p.squareMin.y) z0 = std::min(p.squareMin.y, z + reach);
        if (z > p.squareMax.y && z1 == p.squareMax.y) z1 = std::max(p.squareMax.y, z - reach);
    }
    return CityRect::aligned({x0, z0}, {x1, z1});
}

// From each kept-clear place straight to the nearest point of a road's centre line.
std::vector<CityAccess> accessToStreets(const CityLayout& city) {
    std::vector<CityAccess> out;
    for (const glm::vec3& k : city.params.keepClear) {
        const glm::vec2 p(k.x, k.z);
        // Without roads this stays a zero-length path.
        CityAccess best{p, p};
        float nearest = 1e9f;
        for (std::size_t i = 0; i < city.roads.size(); ++i) {
            const glm::vec2 a = city.nodeXZ(city.roads[i].a), b = city.nodeXZ(city.roads[i].b);
            const glm::vec2 e = b - a;
            // Clamping keeps the foot on the road: for (0, 0) to (10, 0) and a place at (14, 3),
            // 1.4 becomes 1.
            const float t =
                std::clamp(((p.x - a.x) * e.x + (p.y - a.y) * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
            const glm::vec2 q = a + e * t;
            const float d = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
            if (d < nearest) {
                nearest = d;
                best.to = q;
            }
        }
        out.push_back(best);
    }
    return out;
}

} // namespace

CityLayout generateCity(const CityParams& params) {
    CityLayout city;
    city.params = params;
    city.terrain = CityTerrain(params);
    CityRandom rng(params.seed);
    CityRandom streets = rng.fork(101);
    CityRandom blocks = rng.fork(102);
    CityRandom furniture = rng.fork(103);
    planStreets(city, streets);
    city.indexRoads();
    city.access = accessToStreets(city);
    city.square = squareBetweenStreets(city);
    city.water = CityRect::aligned({city.terrain.farBankX(), params.extentMin.y - 60.0f},
                                   {params.quayX, params.extentMax.y + 60.0f});
    placeBlocks(city, blocks);
    placeWalls(city);
    // Needs the square, which place() tests, and the parks already set.
    placeFurniture(city, furniture);
    return city;
}

} // namespace content
