/*
 * Dresses a roof by trial and error. For each sort of item, from the widest to the narrowest,
 * `scatter` rolls for its presence or number, `findSpot` tries random places until one is clear,
 * and a builder writes the item's boxes and cylinders there. The places taken are shared through
 * one list, so later items keep away from earlier ones. All chance comes from the caller's
 * generator, so adding, dropping or reordering a draw changes everything drawn after it.
 */
#include "content/city/kit/RoofClutter.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <vector>

namespace content::kit {
namespace {

using glm::vec3;
using glm::vec4;

struct Spot {
    glm::vec2 at;
    float radius;
};

// A free place at least `radius` inside the roof's edge and clear of what stands there already.
bool findSpot(const Polygon& roof, float radius, KitRandom& rng, std::vector<Spot>& taken, glm::vec2& out) {
    // Candidates come from the roof's bounding box, whose start needs at least one corner;
    // `scatter` has turned away smaller polygons by then.
    glm::vec2 lo = roof[0], hi = roof[0];
    for (const auto& p : roof) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    for (int attempt = 0; attempt < 24; ++attempt) {
        // One draw at a time, in a fixed order, so that every compiler dresses the same roofs.
        const float qy = rng.range(lo.y, hi.y);
        const float qx = rng.range(lo.x, hi.x);
        const glm::vec2 q(qx, qy);
        // The radius is kept clear of the edge with 0.8 m to spare, so a stair housing of radius
        // 1.8 needs its centre 2.6 m in.
        if (!contains(roof, q) || distanceToEdges(roof, q) < radius + 0.8f) continue;
        bool clear = true;
        // Two air-conditioning units need 0.9 + 0.9 + 0.4 = 2.2 m between their centres.
        for (const auto& s : taken)
            if (glm::length(s.at - q) < s.radius + radius + 0.4f) clear = false;
        if (!clear) continue;
        taken.push_back({q, radius});
        out = q;
        return true;
    }
    // After 24 misses the item is left out, with `out` and `taken` untouched; a small or crowded
    // roof simply gets less.
    return false;
}

void acUnit(MeshBuilder& b, glm::vec2 at, float y, float yaw) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), vec3(at.x, y + 0.45f, at.y));
    m = glm::rotate(m, yaw, vec3(0, 1, 0));
    // The scale goes into this call only and not into `m`, so the grille's offset below is still
    // in metres and turns with the unit.
    b.box(glm::scale(m, vec3(1.4f, 0.9f, 1.0f)), vec4(0.78f, 0.79f, 0.80f, 1));
    // The fan's grille on top.
    b.box(glm::scale(glm::translate(m, vec3(0, 0.46f, 0)), vec3(0.8f, 0.04f, 0.8f)),
          vec4(0.25f, 0.26f, 0.28f, 1));
}

void waterTank(MeshBuilder& b, glm::vec2 at, float y, KitRandom& rng) {
    const vec4 legs(0.30f, 0.28f, 0.26f, 1), wood(0.50f, 0.36f, 0.24f, 1), steel(0.62f, 0.64f, 0.66f, 1);
    const vec4 body = rng.chance(0.5f) ? wood : steel;
    for (int i = 0; i < 4; ++i) {
        // The two bits of i choose the corner: i = 2 gives dx = -0.8 and dz = 0.8.
        const float dx = (i % 2 ? 0.8f : -0.8f), dz = (i / 2 ? 0.8f : -0.8f);
        b.box(vec3(at.x + dx - 0.08f, y, at.y + dz - 0.08f),
              vec3(at.x + dx + 0.08f, y + 1.6f, at.y + dz + 0.08f), legs);
    }
    // The heights stack up: legs to 1.6, the tank 2.2 more to 3.8, then the cone. Changing one
    // means moving those above it.
    b.cylinder(vec3(at.x, y + 1.6f, at.y), 1.2f, 1.2f, 2.2f, 8, body);
    b.cylinder(vec3(at.x, y + 3.8f, at.y), 1.25f, 0.0f, 0.8f, 8, legs);
}

void stairHousing(MeshBuilder& b, glm::vec2 at, float y, const vec4& trim) {
    b.box(vec3(at.x - 1.5f, y, at.y - 1.2f), vec3(at.x + 1.5f, y + 2.7f, at.y + 1.2f), trim);
    // The slab's corners reach about 2.06 m from the centre, beyond the 1.8 m radius asked for,
    // and rely on the extra 0.8 m that `findSpot` keeps from the edge.
    b.box(vec3(at.x - 1.6f, y + 2.7f, at.y - 1.3f), vec3(at.x + 1.6f, y + 2.9f, at.y + 1.3f), trim * 0.85f);
    b.box(vec3(at.x - 0.45f, y, at.y + 1.2f), vec3(at.x + 0.45f, y + 2.1f, at.y + 1.26f),
          vec4(0.28f, 0.30f, 0.32f, 1));
}

void antenna(MeshBuilder& b, glm::vec2 at, float y, float height) {
    const vec4 metal(0.55f, 0.56f, 0.58f, 1);
    b.cylinder(vec3(at.x, y, at.y), 0.06f, 0.04f, height, 4, metal);
    // Three crossbars that get shorter towards the top: at 65, 80 and 95 percent of the height,
    // reaching 0.55, 0.40 and 0.25 m to each side.
    for (int k = 1; k <= 3; ++k) {
        const float h = y + height * (0.5f + 0.15f * static_cast<float>(k));
        const float half = 0.7f - 0.15f * static_cast<float>(k);
        b.box(vec3(at.x - half, h, at.y - 0.03f), vec3(at.x + half, h + 0.05f, at.y + 0.03f), metal);
    }
}

} // namespace

void RoofClutter::scatter(MeshBuilder& out, const Polygon& roof, float y, KitRandom& rng, bool tall) {
    if (roof.size() < 3) return;
    std::vector<Spot> taken;
    glm::vec2 at;
    const vec4 trim(0.66f, 0.64f, 0.60f, 1);
    // When the roll fails, `findSpot` is not called and draws nothing, so the outcome also decides
    // which numbers the later items receive.
    if (rng.chance(0.8f) && findSpot(roof, 1.8f, rng, taken, at)) stairHousing(out, at, y, trim);
    if (rng.chance(tall ? 0.3f : 0.6f) && findSpot(roof, 1.5f, rng, taken, at)) waterTank(out, at, y, rng);
    const int units = rng.range(1, tall ? 5 : 3);
    for (int i = 0; i < units; ++i)
        if (findSpot(roof, 0.9f, rng, taken, at)) acUnit(out, at, y, rng.range(0, 3) * 1.5707963f);
    const int antennas = rng.range(0, tall ? 3 : 1);
    for (int i = 0; i < antennas; ++i)
        if (findSpot(roof, 0.5f, rng, taken, at))
            antenna(out, at, y, tall ? rng.range(5.0f, 9.0f) : rng.range(2.0f, 4.0f));
}

} // namespace content::kit
