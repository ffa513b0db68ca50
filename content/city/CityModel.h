#pragma once
// Everything the play scene needs of the generated city, worked out once per process and kept: the
// layout and its traffic network, the merged still geometry, the map plan, the solids and ground
// colliders, the props that need colliders, the traffic lights with the lanes they show, and the
// navigation input. Building the scene from it only makes objects.
#include "content/city/CityGroundMesh.h"
#include "content/city/CityLayout.h"
#include "content/city/CitySolid.h"
#include "content/city/kit/PropKind.h"
#include "content/city/kit/StaticBatcher.h"
#include "engine/nav/NavMeshInput.h"
#include "packages/streets/StreetNetwork.h"

#include <memory>
#include <vector>

namespace content {

struct CityPropPlace {
    kit::PropKind kind = kit::PropKind::StreetLamp;
    int variant = 0;
    glm::vec3 position{0.0f};
    float yaw = 0.0f; // radians about +Y
};

// A signal pole: a traffic light and the lane whose light it shows, or a walk signal of its own; both
// with the crossing they show walk for.
struct CitySignalPlace {
    CityPropPlace prop;
    int junction = -1;
    int lane = -1;
    int crossing = -1;
};

class CityModel {
public:
    // What casts shadows goes in small chunks, as it is drawn in every cascade too; the flat ground in
    // larger ones.
    static constexpr float kChunk = 128.0f;
    static constexpr float kFlatChunk = 256.0f;
    static constexpr float kMapChunk = 512.0f;
    static constexpr float kSmallPropDistance = 160.0f; // benches, bins, hydrants, lamps fade out beyond

    CityLayout layout;
    std::shared_ptr<const packages::StreetNetwork> network;
    // Terrain, water, walls, streets, buildings, trees: a chunk's casters in one layered mesh, and what
    // casts nothing (terrain, asphalt, paving, lamp glass) in one of a larger chunk (each batch says
    // whether it casts).
    std::vector<kit::StaticBatch> batches;
    std::vector<kit::StaticBatch> smallBatches; // small street furniture, drawn near only
    std::vector<kit::StaticBatch> mapBatches;   // the mini-map's plan
    std::vector<CityTriangles> ground;          // terrain tiles
    CityTriangles streets;                      // carriageways, pavements, kerbs, plazas, paths
    std::vector<CitySolid> solids;              // buildings, walls, railings
    std::vector<CitySolid> floors;              // flat ground held up by a box: the square
    std::vector<CityPropPlace> props;           // still props, for their colliders
    std::vector<CitySignalPlace> signals;
    engine::NavMeshInput nav;

    // Made from city.json on first use, then shared.
    static const CityModel& shared();
    explicit CityModel(const CityParams& params);

    static kit::PropKind kitKind(PropKind kind, int index);
    static float yawOf(glm::vec2 facing);
};

} // namespace content
