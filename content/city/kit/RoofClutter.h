#pragma once
// The plant on a flat roof: air-conditioning units, a water tank on legs, the stair housing, antennas.
#include "content/city/kit/KitRandom.h"
#include "content/city/kit/MeshBuilder.h"
#include "content/city/kit/Polygon.h"

namespace content::kit {

class RoofClutter {
public:
    // Scatters a few items over `roof` (wall order) at height y, kept clear of its edges.
    static void scatter(MeshBuilder& out, const Polygon& roof, float y, KitRandom& rng, bool tall);
};

} // namespace content::kit
