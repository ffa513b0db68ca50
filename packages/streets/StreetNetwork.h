#pragma once
// Everything traffic and the crowd know of the streets: the lane graph, the junctions with their
// lights and stop lines, the parking spots and the pavements. Filled by the city generator; read by
// drivers, walkers and the traffic lights.
#include "packages/streets/JunctionSignals.h"
#include "packages/streets/LaneGraph.h"
#include "packages/streets/PedestrianNetwork.h"

#include <glm/vec3.hpp>

#include <vector>

namespace packages {

// Where a lane meets a signalised junction; cars wait behind it on red.
struct StopLine {
    int lane = -1;
    int junction = -1;
    glm::vec3 left{0.0f}, right{0.0f}; // across the lane, as the driver sees it
};

struct ParkingSpot {
    glm::vec3 position{0.0f};
    float yaw = 0.0f;          // degrees about +Y, the way a parked car faces
    int lane = -1;             // the lane a car leaving the spot joins
    float laneDistance = 0.0f; // along that lane
};

struct StreetJunction {
    glm::vec3 centre{0.0f};
    std::vector<int> incoming; // road lanes ending here
    std::vector<int> crossings;
    int signals = -1;     // index into StreetNetwork::signals, -1 when unsignalised
    bool deadEnd = false; // a turning circle
};

class StreetNetwork {
public:
    LaneGraph lanes;
    PedestrianNetwork walks;
    std::vector<StreetJunction> junctions;
    std::vector<JunctionSignals> signals;
    std::vector<StopLine> stopLines;
    std::vector<ParkingSpot> parking;

    // The light a car on `lane` sees at game time t: for a connector its own movement's light; for a
    // road lane at a stop line the best light among the movements it may take; green where no light
    // governs the lane.
    LightState lightAt(int lane, float t) const;
    // Whether walkers may cross at game time t (zebra crossings are always open).
    bool crossingOpen(int crossing, float t) const;
    // The running phase of a junction's lights at game time t; -1 in clearance or without lights.
    int junctionPhase(int junction, float t) const;
    const JunctionSignals* signalsOf(int junction) const;
};

} // namespace packages
