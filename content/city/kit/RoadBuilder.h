#pragma once
// The street surface: asphalt carriageways with their lane markings, kerbs and pavements along a
// centreline, stop lines, zebra crossings and the lines of crossings at the lights across them, and plates
// for junctions and plazas. Markings stand a little proud of the asphalt so they never fight it for depth.
#include "content/city/kit/BuildingModel.h"
#include "content/city/kit/Polygon.h"
#include "content/city/kit/RoadSpec.h"

#include <deque>

namespace content::kit {

// Asphalt (textured), markings and kerbs (plain) and pavement tops (paving), each one kit piece; a deque,
// so a piece being written stays where it is while another is added.
struct RoadModel {
    std::deque<KitPiece> pieces;
    MeshData& piece(KitMaterial m);
    const KitPiece* find(KitMaterial m) const;
};

class RoadBuilder {
public:
    static constexpr float kMarkingLift = 0.02f;
    static constexpr float kKerbWidth = 0.25f;

    // The carriageway, its lane, centre and edge lines, and both kerbs and pavements.
    static void street(RoadModel& out, const RoadSpec& road);
    // A solid line across `width` metres of road at `at`; `yaw` is the way the traffic it stops drives
    // (0: towards +z).
    static void stopLine(RoadModel& out, glm::vec2 at, float yaw, float width, float y);
    // Zebra stripes across `width` metres of road, `depth` metres along it, centred on `at`.
    static void zebraCrossing(RoadModel& out, glm::vec2 at, float yaw, float width, float y,
                              float depth = 3.0f);
    // A crossing at the lights: two solid lines across `width` metres of road bounding a walk `depth`
    // metres along it, centred on `at` (the stop lines before it are the lanes' own).
    static void signalCrossing(RoadModel& out, glm::vec2 at, float yaw, float width, float y,
                               float depth = 3.0f);
    // Asphalt over a junction's polygon.
    static void junctionPlate(RoadModel& out, const Polygon& area, float y);
    // A raised paved area (a corner, a plaza) with a kerb round its edge, `kerb` metres above y.
    static void pavementPlate(RoadModel& out, const Polygon& area, float y, float kerb = 0.15f);
};

} // namespace content::kit
