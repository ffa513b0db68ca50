#pragma once
// The last stage of the city: street furniture along the pavements (lamps, hydrants, bins, benches,
// bus stops, the avenue's trees), traffic-light poles at the junctions, the park's trees and
// fountain, and the walls at the river, the raised quarter, the ramps, the terrace and the hills.
#include "content/city/CityLayout.h"
#include "content/city/CityRandom.h"

namespace content {

void placeFurniture(CityLayout& city, CityRandom& rng);
void placeWalls(CityLayout& city);

} // namespace content
