#pragma once
// Works out a junction's light phases from the shape of its movements: movements whose paths cross or
// merge never share a phase, a crossing walks only in phases none of whose movements pass over it, and
// crossings no vehicle phase can serve get a walk phase of their own.
#include "packages/streets/StreetNetwork.h"

#include <vector>

namespace packages {

struct SignalTiming {
    float green = 14.0f; // each vehicle phase, amber included
    float walk = 9.0f;   // the walk phase
    float amber = 3.0f;
    float clearance = 2.0f;
};

class SignalPlanner {
public:
    // Whether two connector lanes may not have green together.
    static bool movementsConflict(const LaneGraph& lanes, int a, int b);
    // Whether a connector lane passes over a crossing.
    static bool crossesWalk(const LaneGraph& lanes, int connector, const Crossing& crossing);
    // Phases for one junction of the network, from its incoming lanes' connectors and its crossings.
    static JunctionSignals plan(const StreetNetwork& network, int junction, const SignalTiming& timing);
};

} // namespace packages
