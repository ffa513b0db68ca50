#pragma once
// The ground of the generated city as geometry: a grid following the terrain with its colours (grass,
// yards, earth under buildings, rock on the hills, the river bed), the water surface, and the walls
// that hold the raised ground and close the district (quay with its railing, retaining, ramp,
// terrace and hill walls).
#include "content/city/CityLayout.h"
#include "content/city/CitySolid.h"
#include "content/city/CityTriangles.h"
#include "content/city/kit/StaticBatcher.h"

#include <glm/vec3.hpp>

#include <vector>

namespace content {

class CityGroundMesh {
public:
    static constexpr float kCell = 2.0f;    // grid spacing, metres
    static constexpr float kTile = 64.0f;   // one collider and one batch piece per tile
    static constexpr float kMargin = 70.0f; // of hills beyond the district's extent

    // The terrain tiles into the batcher (vertex colours) and into `colliders`, one per tile.
    static void build(const CityLayout& city, kit::StaticBatcher& batch,
                      std::vector<CityTriangles>& colliders);
    static void water(const CityLayout& city, kit::StaticBatcher& batch);
    // Every wall of the layout in pieces that follow the ground, with their solids.
    static void walls(const CityLayout& city, kit::StaticBatcher& batch, std::vector<CitySolid>& solids);
};

} // namespace content
