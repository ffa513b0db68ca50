#pragma once
// The height of the city's ground before kerbs: the base level, the southern slope, the raised
// quarter and the ramps up to it, the terrace by the avenue, the river bed and the hills at the edges.
#include "content/city/CityParams.h"

#include <glm/vec2.hpp>

#include <vector>

namespace content {

// A straight ramp: the ground rises evenly from its low end to its high end across its width.
struct CityRamp {
    glm::vec2 low{0.0f}, high{0.0f}; // centres of the two ends
    float halfWidth = 8.0f;
    float lowY = 0.0f, highY = 0.0f;
};

class CityTerrain {
public:
    CityTerrain() = default;
    explicit CityTerrain(const CityParams& params);

    std::vector<CityRamp> ramps;

    float height(float x, float z) const;
    bool inQuarter(float x, float z) const;
    bool inTerrace(float x, float z) const;
    bool inWater(float x, float) const { return x < quayX_ && x >= farBankX_; }
    // Beyond the last streets, and across the river: the hills (and their foot walls) that close the
    // district.
    bool beyondEdge(float x, float z) const;
    // The heights before ramps, hills and the terrace: base level and slope, or the quarter.
    float levelHeight(float x, float z) const;
    float farBankX() const { return farBankX_; }
    glm::vec2 innerMin() const { return innerMin_; }
    glm::vec2 innerMax() const { return innerMax_; }
    static constexpr float kHillWall = 3.0f;

private:
    float base_ = -100.0f;
    float slopeStartZ_ = -240.0f, slopeGrade_ = 0.025f;
    glm::vec2 quarterMin_{230.0f, -60.0f};
    float quarterHeight_ = -91.13f;
    glm::vec2 terraceMin_{0.0f}, terraceMax_{0.0f};
    float terraceHeight_ = -98.5f;
    glm::vec2 stepsZ_{0.0f};
    float quayX_ = -272.0f;
    float riverBed_ = -104.0f;
    float farBankX_ = -310.0f; // the river's other side
    glm::vec2 innerMin_{0.0f}, innerMax_{0.0f};
    float hillRise_ = 14.0f;
    float kerb_ = 0.15f;
};

} // namespace content
