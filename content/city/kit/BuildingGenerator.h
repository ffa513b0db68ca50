#pragma once
// Builds a building's meshes from its footprint: facade walls whose texture coordinates put one window
// cell on each bay and floor, a shop front or an entrance on the ground floor, cornices and ledges, a
// flat roof with a parapet and the plant that stands on it. Towers step back as they rise.
#include "content/city/kit/BuildingModel.h"
#include "content/city/kit/BuildingSpec.h"

namespace content::kit {

class BuildingGenerator {
public:
    // Shop fronts: the ground floor's height and the top of the glass under the sign band.
    static constexpr float kShopFloorHeight = 4.4f;
    static constexpr float kShopGlassHeight = 3.5f;

    // Taller asks are built this tall: the city's highest tower has room to spare.
    static constexpr int kMaxFloors = 120;

    // The same spec gives the same model, vertex for vertex. A footprint with a non-finite point or
    // without area builds nothing (an empty model).
    static BuildingModel build(const BuildingSpec& spec);
};

} // namespace content::kit
