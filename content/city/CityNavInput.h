#pragma once
// What the navigation mesh is built from besides the streets (CityRoadMesh adds those): yards and
// lawns as ground of their own areas, buildings and walls as solids nobody walks through, and the
// build settings for a district this size.
#include "content/city/CityLayout.h"
#include "content/city/CitySolid.h"
#include "engine/nav/NavMeshInput.h"

#include <vector>

namespace engine {
class NavMesh;
}

namespace content {

class CityNavInput {
public:
    // Yards and the park's lawns, in whole cells clear of the streets.
    static void lawns(const CityLayout& city, engine::NavMeshInput& nav);
    // Buildings and walls as solids, and the build settings.
    static void obstacles(const std::vector<CitySolid>& solids, engine::NavMeshInput& nav);
    static void append(engine::NavMeshInput& to, const engine::NavMeshInput& from);
    // How dear each area is to walk: roads dear, crossings cheap, lawns and lots in between.
    static void setAreaCosts(engine::NavMesh& mesh);
};

} // namespace content
