/*
 * Works out the bare ground height at a point by laying features over one another. Water and the
 * far bank return at once; elsewhere the base level with its slope, or the quarter, is replaced by
 * a ramp, then by the terrace and its steps, and the edge hills are added last. That order decides
 * which feature wins where two overlap. The constructor leaves the public ramp list empty, so it
 * must be filled before heights that depend on it are asked for.
 */
#include "content/city/CityTerrain.h"

#include <algorithm>

namespace content {
namespace {
constexpr float kEdgeInset = 8.0f; // from the extent to the foot of the hills
constexpr float kStepsDepth = 3.0f;
} // namespace

CityTerrain::CityTerrain(const CityParams& p)
    : base_(p.baseHeight), slopeStartZ_(p.slopeStartZ), slopeGrade_(p.slopeGrade), quarterMin_(p.quarterMin),
      quarterHeight_(p.quarterHeight), terraceMin_(p.terraceMin), terraceMax_(p.terraceMax),
      terraceHeight_(p.terraceHeight), stepsZ_(p.terraceStepsZ), quayX_(p.quayX),
      riverBed_(p.waterLevel - 2.0f), farBankX_(p.extentMin.x - 10.0f),
      innerMin_(p.extentMin + glm::vec2(kEdgeInset)), innerMax_(p.extentMax - glm::vec2(kEdgeInset)),
      hillRise_(p.hillRise) {}

bool CityTerrain::inQuarter(float x, float z) const {
    return x >= quarterMin_.x && z >= quarterMin_.y;
}

bool CityTerrain::inTerrace(float x, float z) const {
    return x >= terraceMin_.x && x <= terraceMax_.x && z >= terraceMin_.y && z <= terraceMax_.y;
}

bool CityTerrain::beyondEdge(float x, float z) const {
    return x < farBankX_ || x > innerMax_.x || z > innerMax_.y || z < innerMin_.y;
}

float CityTerrain::levelHeight(float x, float z) const {
    if (inQuarter(x, z)) return quarterHeight_;
    float h = base_;
    if (z < slopeStartZ_) h += (slopeStartZ_ - z) * slopeGrade_;
    return h;
}

float CityTerrain::height(float x, float z) const {
    if (inWater(x, z)) return riverBed_;
    // The hill climbs 0.7 per unit of distance until the cap: with a hillRise_ of 14 it levels off
    // 20 units out.
    if (x < farBankX_) return levelHeight(x, z) + kHillWall + std::min(hillRise_, (farBankX_ - x) * 0.7f);
    float h = levelHeight(x, z);
    for (const CityRamp& r : ramps) {
        const glm::vec2 axis = r.high - r.low;
        const float len2 = axis.x * axis.x + axis.y * axis.y;
        const glm::vec2 d = glm::vec2(x, z) - r.low;
        const float t = (d.x * axis.x + d.y * axis.y) / len2;
        const float across = (d.x * axis.y - d.y * axis.x);
        // The cross product is the sideways distance times the axis length, so squaring both sides
        // avoids a square root. Where ramps overlap, the last in the list wins.
        if (t < 0.0f || t > 1.0f || across * across > r.halfWidth * r.halfWidth * len2) continue;
        h = r.lowY + (r.highY - r.lowY) * t;
    }
    if (inTerrace(x, z)) {
        h = terraceHeight_;
        // The steps climb from the avenue's pavement (at kerb height) to the terrace.
        if (z >= stepsZ_.x && z <= stepsZ_.y && x > terraceMax_.x - kStepsDepth) {
            // Runs from 0 at the terrace's high-x edge to 1 at kStepsDepth inside it, where the
            // steps meet terraceHeight_.
            const float t = (terraceMax_.x - x) / kStepsDepth;
            h = base_ + kerb_ + (terraceHeight_ - base_ - kerb_) * t;
        }
    }
    // Past the last streets the ground steps up a wall and climbs into hills.
    float beyond = 0.0f;
    beyond = std::max(beyond, x - innerMax_.x);
    beyond = std::max(beyond, z - innerMax_.y);
    beyond = std::max(beyond, innerMin_.y - z);
    beyond = std::max(beyond, farBankX_ - x);
    if (beyond > 0.0f) h += kHillWall + std::min(hillRise_, beyond * 0.7f);
    return h;
}

} // namespace content
