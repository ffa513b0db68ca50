#pragma once
// The first stage of the city: the street grid with its avenue, the gaps the square and the raised
// quarter leave, ramps up to the quarter, diagonals across a few blocks and dead ends with turning
// circles; then the set-back of every junction's stop lines.
#include "content/city/CityLayout.h"
#include "content/city/CityRandom.h"

#include <vector>

namespace content {

// The street lines of the grid (x of the north-south streets, z of the east-west ones).
struct CityGridLines {
    std::vector<float> xs, zs;
};

CityGridLines planGridLines(const CityParams& params, CityRandom& rng);
void planStreets(CityLayout& city, CityRandom& rng);

} // namespace content
