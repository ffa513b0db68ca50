#pragma once
// The generated city as plain data: street nodes and roads, buildings with the style the art kit
// dresses them in, lots and car parks, the park, street furniture, walls and water, and the ground.
// Scene building, the mini-map and the traffic network all read it; it holds no engine objects.
#include "content/city/CityGeometry.h"
#include "content/city/CityGrid.h"
#include "content/city/CityParams.h"
#include "content/city/CityTerrain.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace content {

enum class CityRoadKind : std::uint8_t { Street, Avenue, Diagonal, Ramp, Stub };

struct CityNode {
    glm::vec3 position{0.0f};
    std::vector<int> roads;
    float setback = 0.0f;    // from the centre to the stop lines
    bool signalised = false; // three or more arms
    bool deadEnd = false;    // one arm, ending in a turning circle
    float turnRadius = 0.0f; // of the turning circle's carriageway
};

struct CityRoad {
    int a = -1, b = -1; // nodes; the road's own direction runs from a to b
    CityRoadKind kind = CityRoadKind::Street;
    CityRoadClass shape;
    glm::vec2 direction{0.0f, 1.0f};
    float length = 0.0f;
    float halfWidth() const { return shape.halfWidth(); }
    float outerHalfWidth() const { return shape.halfWidth() + shape.pavementWidth; }
};

enum class BuildingKind : std::uint8_t { ShopRow, Office, Apartment, Tower, Warehouse };
enum class RoofKind : std::uint8_t { Flat, Pitched, Garden, Plant };

// One block of a building: towers stack setback tiers, L-shapes join two wings.
struct BuildingPart {
    CityRect footprint;
    float bottom = 0.0f, top = 10.0f; // metres above the building's base
};

struct CityBuilding {
    BuildingKind kind = BuildingKind::Office;
    std::vector<BuildingPart> parts;
    int floors = 3;
    bool shopFront = false;
    RoofKind roof = RoofKind::Flat;
    std::uint32_t seed = 0;
    float baseY = 0.0f;
    glm::vec2 facing{0.0f, 1.0f}; // the way the front looks, towards its street
};

enum class PropKind : std::uint8_t {
    Lamp,
    Bench,
    Bin,
    Hydrant,
    BusStop,
    Tree,
    TrafficLight, // with the walk signal of the crossing beside it
    Fountain,
    PedestrianSignal, // a walk signal on its own pole, where no traffic light stands at the crossing's end
};

struct CityProp {
    PropKind kind = PropKind::Lamp;
    glm::vec3 position{0.0f};
    glm::vec2 facing{0.0f, 1.0f};
    float radius = 0.3f; // of what stands on the ground
    int junction = -1;   // traffic lights: the junction they signal
    int arm = -1;        // and the arm (index into the junction's roads) whose crossing they show walk for
};

struct ParkingBay {
    glm::vec3 position{0.0f};
    glm::vec2 facing{0.0f, 1.0f};
};

enum class LotKind : std::uint8_t { CarPark, Open };

struct CityLot {
    LotKind kind = LotKind::Open;
    CityRect area;
    int road = -1; // the road its entrance opens onto
    std::vector<ParkingBay> bays;
};

struct CityPark {
    CityRect area;
    std::vector<glm::vec2> pathPoints; // pairs: each two points are one straight path
    float pathWidth = 3.0f;
};

enum class WallKind : std::uint8_t { Quay, Retaining, Ramp, Terrace, Hill };

struct CityWall {
    WallKind kind = WallKind::Retaining;
    glm::vec2 a{0.0f}, b{0.0f};
    float bottom = 0.0f, top = 0.0f; // heights at the middle of the wall
};

// A way kept free of buildings from a place the game puts the player to the nearest street.
struct CityAccess {
    glm::vec2 from{0.0f}, to{0.0f};
};

enum class Surface : std::uint8_t { Road, Pavement, Plaza, Park, Path, Lot, Yard, Building, Water, Hill };
const char* surfaceName(Surface s);

class CityLayout {
public:
    static constexpr float kKerbHeight = 0.15f;

    CityParams params;
    CityTerrain terrain;
    std::vector<CityNode> nodes;
    std::vector<CityRoad> roads;
    std::vector<CityBuilding> buildings;
    std::vector<CityLot> lots;
    std::vector<CityPark> parks;
    std::vector<CityProp> props;
    std::vector<CityWall> walls;
    std::vector<CityAccess> access;  // one per kept-clear place
    std::vector<float> gridX, gridZ; // the street lines the grid was laid out on
    CityRect square;                 // the open square the avenue crosses, pavement to pavement
    CityRect water;

    // Where the generator files roads, buildings and props for the queries below; rebuilt by
    // indexRoads() once the streets are down, kept up by addBuilding() and addProp().
    CityGrid roadGrid, buildingGrid, propGrid;
    void indexRoads();
    void addBuilding(CityBuilding building);
    void addProp(CityProp prop);
    // Calls f(road) for the roads that may pass within `reach` of the box (more than once, maybe);
    // true when f asked to stop.
    template <class F> bool nearRoads(const glm::vec2& lo, const glm::vec2& hi, F f) const {
        if (roadGrid.empty()) {
            for (std::size_t i = 0; i < roads.size(); ++i)
                if (f(static_cast<int>(i))) return true;
            return false;
        }
        return roadGrid.visit(lo, hi, f);
    }

    Surface surfaceAt(float x, float z) const;
    // Where a person stands: the terrain, raised by the kerb on pavements.
    float groundHeight(float x, float z) const;
    bool walkable(Surface s) const {
        return s == Surface::Pavement || s == Surface::Plaza || s == Surface::Path;
    }
    // The navigation area a surface is built into: where people stroll is the engine's walkable
    // area (the one wanderers pick their targets in); roads, lots and grass are areas of their own.
    static int navArea(Surface s);
    static constexpr int kRoadArea = 3, kLotArea = 4, kGrassArea = 5;
    // The building whose ground footprint holds the point (within `margin`), or -1.
    int buildingAt(const glm::vec2& p, float margin = 0.0f) const;
    int propAt(const glm::vec2& p, float margin = 0.0f) const;
    // Distance from the point to the road's carriageway centre line (node to node).
    float distanceToRoad(const glm::vec2& p, int road) const;
    glm::vec2 nodeXZ(int node) const;

    // A 64-bit fingerprint of everything generated, positions to the millimetre.
    std::uint64_t hash() const;
};

} // namespace content
