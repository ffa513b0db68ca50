#pragma once
// The second stage of the city: what fills the blocks behind the pavements. The park, the car parks
// and open lots, then buildings along every street front, each with the style the art kit reads.
#include "content/city/CityLayout.h"
#include "content/city/CityRandom.h"

namespace content {

void placeBlocks(CityLayout& city, CityRandom& rng);
// Whether a ground rectangle keeps clear of every road, turning circle, the square, the terrace, the
// park, the lots, the raised quarter's wall, the district's edges and the places kept for the player.
bool groundIsFree(const CityLayout& city, const CityRect& rect, float gap);

} // namespace content
