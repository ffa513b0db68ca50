#pragma once
// The streets of the generated city as geometry that follows the ground: carriageways with their paint
// (from the traffic network's lanes), kerbs and pavements, junction plates with paved corners, turning
// circles, zebra crossings, the square and the terrace, car parks with their bays, and the park's
// paths. What people and cars stand on also goes to the collider and the navigation input.
#include "content/city/CityGroundMesh.h"
#include "content/city/CityLayout.h"
#include "content/city/kit/StaticBatcher.h"
#include "engine/nav/NavMeshInput.h"
#include "packages/streets/StreetNetwork.h"

namespace content {

class CityRoadMesh {
public:
    // Navigation areas of the game's own beyond the layout's (road, lot, grass).
    static constexpr int kParkArea = 6, kCrossingArea = 7;
    static constexpr float kLift = 0.02f;       // asphalt over the terrain grid
    static constexpr float kPaintLift = 0.045f; // paint over the asphalt

    static void build(const CityLayout& city, const packages::StreetNetwork& network,
                      kit::StaticBatcher& batch, CityTriangles& collider, engine::NavMeshInput& nav);
};

} // namespace content
