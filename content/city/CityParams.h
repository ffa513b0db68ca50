#pragma once
// The designers' knobs of the city generator (content/data/city.json): the seed, the district's
// extent, street spacing and widths, the avenue, the raised quarter, the southern slope, the terrace,
// the river, and how much of each thing to put in. A bad file logs its error and the defaults stand.
#include "content/DataFiles.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace content {

struct CityRoadClass {
    int lanesEachWay = 1;
    float laneWidth = 3.0f;
    float pavementWidth = 3.0f;
    float speedLimit = 13.9f; // m/s
    float halfWidth() const { return static_cast<float>(lanesEachWay) * laneWidth; }
};

struct CityParams {
    std::uint32_t seed = 20260;
    glm::vec2 extentMin{-300.0f, -420.0f}; // x, z
    glm::vec2 extentMax{400.0f, 330.0f};
    float baseHeight = -100.0f;
    glm::vec2 blockSpacing{68.0f, 92.0f}; // street to street, min and max
    float nodeJitter = 4.0f;              // how far inner junctions stray from the grid lines
    float avenueX = 20.0f;
    CityRoadClass street;
    CityRoadClass avenue{2, 3.25f, 3.5f, 16.7f};
    glm::vec2 squareMin{-25.0f, -65.0f}; // the open square the avenue crosses
    glm::vec2 squareMax{45.0f, 85.0f};
    float avenueFlatFrom = -160.0f, avenueFlatTo = 160.0f;
    std::vector<float> crossStreetsZ{-85.0f, 105.0f}; // streets that must exist (z)
    // Raised quarter in the north-east, reached by ramps.
    glm::vec2 quarterMin{230.0f, -60.0f};
    float quarterHeight = -91.13f;
    float rampLength = 70.0f;
    // Southern slope: from slopeStartZ southwards the ground climbs by slopeGrade per metre.
    float slopeStartZ = -240.0f;
    float slopeGrade = 0.025f;
    // A raised terrace beside the avenue, with steps down to the pavement.
    glm::vec2 terraceMin{-38.0f, -148.0f};
    glm::vec2 terraceMax{10.0f, -97.0f};
    float terraceHeight = -98.465f;
    glm::vec2 terraceStepsZ{-106.0f, -99.0f};
    // River along the west side, behind a quay wall.
    float quayX = -272.0f;
    float waterLevel = -102.0f;
    float hillRise = 14.0f; // how far the hills on the other sides climb
    glm::vec2 parkCentre{-150.0f, 150.0f};
    int deadEnds = 3;
    int diagonals = 2;
    int carParks = 3;
    int openLots = 3;
    float lampSpacing = 24.0f;
    float hydrantSpacing = 55.0f;
    float buildingGap = 1.5f;
    // Places the game puts the player; nothing is built on them.
    std::vector<glm::vec3> keepClear{{360.6444f, -91.16698f, 137.0129f}, {-61.412f, -96.308f, -388.539f},
                                     {272.77f, -91.099f, 115.27f},       {-75.82f, -99.993f, -23.45f},
                                     {9.1f, -98.465f, -114.98f},         {-70.51f, -99.997f, -13.194f}};
    float keepClearRadius = 3.0f;

    // Throws DataError naming the file and field.
    static CityParams read(const DataFile& file);
    // city.json, or the defaults with the error logged when the file is bad.
    static CityParams load();
    static CityParams loadText(std::string_view name, std::string_view text);
};

} // namespace content
