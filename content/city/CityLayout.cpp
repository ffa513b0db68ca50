/*
 * Answers questions about the generated city: which surface, building, prop or road lies at a
 * point, how high a person stands there, and what fingerprint the whole layout has. The grids
 * narrow the search to nearby items and hold indices into the layout's vectors, so those vectors
 * must not be reordered without calling indexRoads() again. While a grid is empty the queries scan
 * the whole list instead, so they also work during generation. surfaceAt() sits at the centre:
 * groundHeight() builds on it, and it draws on the road, terrain and building queries.
 */
#include "content/city/CityLayout.h"

#include "engine/nav/NavMeshInput.h"

#include <glm/common.hpp>

#include <cmath>
#include <cstring>

namespace content {
namespace {

// Running byte hash: each byte is xored in and then multiplied, so the order of the calls counts
// as much as the values.
class Fnv {
public:
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ull;
        }
    }
    // Widens everything to 64 bits, so flags, enums and ints each feed eight bytes. They are taken
    // as they lie in memory, so the value depends on the machine's byte order.
    void integer(std::int64_t v) { bytes(&v, sizeof v); }
    // To the millimetre, so the last bit of a float does not make another city.
    void number(float v) {
        // 1.2341 and 1.2344 both become 1234 and hash alike.
        integer(static_cast<std::int64_t>(std::llround(static_cast<double>(v) * 1000.0)));
    }
    void v2(const glm::vec2& v) {
        number(v.x);
        number(v.y);
    }
    void v3(const glm::vec3& v) {
        number(v.x);
        number(v.y);
        number(v.z);
    }
    void rect(const CityRect& r) {
        v2(r.centre);
        v2(r.half);
        v2(r.axis);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 1469598103934665603ull;
};

} // namespace

const char* surfaceName(Surface s) {
    switch (s) {
    case Surface::Road:
        return "road";
    case Surface::Pavement:
        return "pavement";
    case Surface::Plaza:
        return "plaza";
    case Surface::Park:
        return "park";
    case Surface::Path:
        return "path";
    case Surface::Lot:
        return "lot";
    case Surface::Yard:
        return "yard";
    case Surface::Building:
        return "building";
    case Surface::Water:
        return "water";
    case Surface::Hill:
        return "hill";
    }
    return "yard";
}

// Takes care of every surface without a default case, so a compiler can warn when a new enumerator
// is not handled here.
int CityLayout::navArea(Surface s) {
    switch (s) {
    case Surface::Pavement:
    case Surface::Plaza:
    case Surface::Path:
        return engine::NavArea::Walkable;
    case Surface::Road:
        return kRoadArea;
    case Surface::Lot:
        return kLotArea;
    case Surface::Park:
    case Surface::Yard:
        return kGrassArea;
    case Surface::Building:
    case Surface::Water:
    case Surface::Hill:
        return engine::NavArea::NotWalkable;
    }
    // Reached only by a value outside the enum, which is then kept off the mesh.
    return engine::NavArea::NotWalkable;
}

// The index has to be valid; the -1 an unconnected road carries would turn into a huge index.
glm::vec2 CityLayout::nodeXZ(int node) const {
    const glm::vec3& p = nodes[static_cast<std::size_t>(node)].position;
    return {p.x, p.z};
}

// Measured to the segment, not the endless line, so past an end it is the distance to that node.
// Bands drawn with it therefore have round ends, which fill the corners where roads meet at an
// angle.
float CityLayout::distanceToRoad(const glm::vec2& p, int road) const {
    const CityRoad& r = roads[static_cast<std::size_t>(road)];
    return pointSegmentDistance(p, nodeXZ(r.a), nodeXZ(r.b));
}

namespace {
constexpr float kGridCell = 16.0f;
constexpr float kLargestProp = 4.0f;

// Footprints can be turned, so the axis-aligned bounds the grid needs come from all the corners.
glm::vec2 lowOf(const CityRect& r) {
    glm::vec2 lo(1e9f);
    for (const glm::vec2& c : r.corners())
        lo = glm::min(lo, c);
    return lo;
}
glm::vec2 highOf(const CityRect& r) {
    glm::vec2 hi(-1e9f);
    for (const glm::vec2& c : r.corners())
        hi = glm::max(hi, c);
    return hi;
}
} // namespace

// Needs the nodes in place, since road bounds come from node positions. Resets all the grids and
// files whatever buildings and props exist by then; later ones are filed as they are added.
void CityLayout::indexRoads() {
    // Reaches 100 m past the extent, which covers the 70 m margin the ground mesh and the map
    // query.
    const glm::vec2 lo = params.extentMin - glm::vec2(100.0f), hi = params.extentMax + glm::vec2(100.0f);
    roadGrid.reset(lo, hi, kGridCell);
    buildingGrid.reset(lo, hi, kGridCell);
    propGrid.reset(lo, hi, kGridCell);
    for (std::size_t i = 0; i < roads.size(); ++i) {
        const glm::vec2 a = nodeXZ(roads[i].a), b = nodeXZ(roads[i].b);
        // Roads are filed with their pavements, so a query at a single point finds every road
        // whose pavement might hold it.
        const glm::vec2 reach(roads[i].outerHalfWidth());
        roadGrid.insert(static_cast<int>(i), glm::min(a, b) - reach, glm::max(a, b) + reach);
    }
    for (std::size_t i = 0; i < buildings.size(); ++i)
        for (const BuildingPart& part : buildings[i].parts)
            buildingGrid.insert(static_cast<int>(i), lowOf(part.footprint), highOf(part.footprint));
    for (std::size_t i = 0; i < props.size(); ++i) {
        const glm::vec2 p(props[i].position.x, props[i].position.z);
        propGrid.insert(static_cast<int>(i), p - glm::vec2(props[i].radius), p + glm::vec2(props[i].radius));
    }
}

void CityLayout::addBuilding(CityBuilding building) {
    buildings.push_back(std::move(building));
    // Before indexRoads() has run the list alone is enough: buildingAt() scans it, and
    // indexRoads() files it later.
    if (buildingGrid.empty()) return;
    for (const BuildingPart& part : buildings.back().parts)
        buildingGrid.insert(static_cast<int>(buildings.size()) - 1, lowOf(part.footprint),
                            highOf(part.footprint));
}

void CityLayout::addProp(CityProp prop) {
    props.push_back(prop);
    if (propGrid.empty()) return;
    const glm::vec2 p(prop.position.x, prop.position.z);
    propGrid.insert(static_cast<int>(props.size()) - 1, p - glm::vec2(prop.radius),
                    p + glm::vec2(prop.radius));
}

// The first match wins, so the order of the tests is the rule: water and hills beat everything, a
// carriageway beats the square, the square beats pavement, and pavement beats parks, lots and
// buildings. What nothing claims is yard. Moving a test changes the ground colours, the map and
// the standing height together.
Surface CityLayout::surfaceAt(float x, float z) const {
    const glm::vec2 p(x, z);
    if (terrain.inWater(x, z)) return Surface::Water;
    if (terrain.beyondEdge(x, z)) return Surface::Hill;
    bool pavement = false, road = false;
    nearRoads(p, p, [&](int i) {
        const float d = distanceToRoad(p, i);
        // Assigned, not accumulated, because returning true ends the visit and so the last value
        // is the answer. Pavement is accumulated, since a later road may still have its
        // carriageway here: 5 m from a road 4 m to the kerb is pavement, unless a crossing road
        // covers the point.
        road = d <= roads[static_cast<std::size_t>(i)].halfWidth();
        pavement = pavement || d <= roads[static_cast<std::size_t>(i)].outerHalfWidth();
        return road;
    });
    if (road) return Surface::Road;
    // Turning circles reach beyond the end of their road, so the distance test above misses their
    // sides.
    for (const CityNode& n : nodes) {
        if (!n.deadEnd) continue;
        const float dx = x - n.position.x, dz = z - n.position.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d <= n.turnRadius) return Surface::Road;
        if (d <= n.turnRadius + params.street.pavementWidth) pavement = true;
    }
    if (square.contains(p) || terrain.inTerrace(x, z)) return Surface::Plaza;
    if (pavement) return Surface::Pavement;
    for (const CityPark& park : parks) {
        if (!park.area.contains(p)) continue;
        // Steps through the points in pairs; an odd point left at the end is ignored.
        for (std::size_t i = 0; i + 1 < park.pathPoints.size(); i += 2)
            if (pointSegmentDistance(p, park.pathPoints[i], park.pathPoints[i + 1]) <= park.pathWidth * 0.5f)
                return Surface::Path;
        return Surface::Park;
    }
    for (const CityLot& lot : lots)
        if (lot.area.contains(p)) return Surface::Lot;
    if (buildingAt(p) >= 0) return Surface::Building;
    return Surface::Yard;
}

float CityLayout::groundHeight(float x, float z) const {
    const float h = terrain.height(x, z);
    // Only pavement is raised; squares and paths are flush with the terrain.
    return surfaceAt(x, z) == Surface::Pavement ? h + kKerbHeight : h;
}

int CityLayout::buildingAt(const glm::vec2& p, float margin) const {
    int found = -1;
    const auto test = [&](int i) {
        // Only parts that start at the building's base count, so an upper tier or overhang does
        // not claim the ground beneath it. Returning true stops the grid visit at the first hit.
        for (const BuildingPart& part : buildings[static_cast<std::size_t>(i)].parts)
            if (part.bottom <= 0.0f && part.footprint.contains(p, margin)) {
                found = i;
                return true;
            }
        return false;
    };
    if (buildingGrid.empty()) {
        for (std::size_t i = 0; i < buildings.size() && found < 0; ++i)
            test(static_cast<int>(i));
    } else {
        buildingGrid.visit(p - glm::vec2(margin), p + glm::vec2(margin), test);
    }
    return found;
}

int CityLayout::propAt(const glm::vec2& p, float margin) const {
    int found = -1;
    const auto test = [&](int i) {
        const CityProp& prop = props[static_cast<std::size_t>(i)];
        const float dx = p.x - prop.position.x, dz = p.y - prop.position.z;
        const float r = prop.radius + margin;
        // Compares squares to avoid the root. At 0.5 m from a prop of radius 0.3, a margin of 0.1
        // misses (0.25 > 0.16) and one of 0.3 hits (0.25 < 0.36).
        if (dx * dx + dz * dz > r * r) return false;
        found = i;
        return true;
    };
    if (propGrid.empty()) {
        for (std::size_t i = 0; i < props.size() && found < 0; ++i)
            test(static_cast<int>(i));
    } else {
        const glm::vec2 reach(margin + kLargestProp);
        propGrid.visit(p - reach, p + reach, test);
    }
    return found;
}

// Feeds the vectors in their stored order, so the same items in another order give another value.
// A newly generated field has to be added here before a change in it can show in the fingerprint.
std::uint64_t CityLayout::hash() const {
    Fnv h;
    h.integer(params.seed);
    for (const CityNode& n : nodes) {
        h.v3(n.position);
        h.number(n.setback);
        // Packs both flags into one number from 0 to 3: signalised alone is 2, a dead end alone is
        // 1.
        h.integer(n.signalised * 2 + n.deadEnd);
        h.number(n.turnRadius);
        for (int r : n.roads)
            h.integer(r);
    }
    for (const CityRoad& r : roads) {
        h.integer(r.a);
        h.integer(r.b);
        h.integer(static_cast<int>(r.kind));
        h.integer(r.shape.lanesEachWay);
        h.number(r.shape.laneWidth);
        h.number(r.shape.pavementWidth);
        h.number(r.shape.speedLimit);
    }
    for (const CityBuilding& b : buildings) {
        h.integer(static_cast<int>(b.kind));
        h.integer(b.floors);
        h.integer(b.shopFront);
        h.integer(static_cast<int>(b.roof));
        h.integer(b.seed);
        h.number(b.baseY);
        h.v2(b.facing);
        for (const BuildingPart& p : b.parts) {
            h.rect(p.footprint);
            h.number(p.bottom);
            h.number(p.top);
        }
    }
    for (const CityLot& l : lots) {
        h.integer(static_cast<int>(l.kind));
        h.rect(l.area);
        h.integer(l.road);
        for (const ParkingBay& b : l.bays) {
            h.v3(b.position);
            h.v2(b.facing);
        }
    }
    for (const CityPark& p : parks) {
        h.rect(p.area);
        for (const glm::vec2& q : p.pathPoints)
            h.v2(q);
    }
    for (const CityProp& p : props) {
        h.integer(static_cast<int>(p.kind));
        h.v3(p.position);
        h.v2(p.facing);
        h.integer(p.junction);
        h.integer(p.arm);
    }
    for (const CityWall& w : walls) {
        h.integer(static_cast<int>(w.kind));
        h.v2(w.a);
        h.v2(w.b);
        h.number(w.bottom);
        h.number(w.top);
    }
    for (const CityAccess& a : access) {
        h.v2(a.from);
        h.v2(a.to);
    }
    for (const CityRamp& r : terrain.ramps) {
        h.v2(r.low);
        h.v2(r.high);
        h.number(r.lowY);
        h.number(r.highY);
    }
    return h.value();
}

} // namespace content
