/*
 * Answers light and phase queries by following indices from a lane or crossing to its junction and
 * on to the signals. The lookup in signalsOf turns a bad index or an unsignalised junction into
 * null, and each caller picks its own answer for that.
 */
#include "packages/streets/StreetNetwork.h"

namespace packages {

const JunctionSignals* StreetNetwork::signalsOf(int junction) const {
    if (junction < 0 || static_cast<std::size_t>(junction) >= junctions.size()) return nullptr;
    const int s = junctions[static_cast<std::size_t>(junction)].signals;
    return s < 0 ? nullptr : &signals[static_cast<std::size_t>(s)];
}

LightState StreetNetwork::lightAt(int laneId, float t) const {
    if (laneId < 0 || static_cast<std::size_t>(laneId) >= lanes.size()) return LightState::Red;
    const Lane& l = lanes.lane(laneId);
    const JunctionSignals* s = signalsOf(l.junction);
    if (s == nullptr) return LightState::Green;
    if (l.kind != LaneKind::Road)
        return s->controls(laneId) ? s->movementState(laneId, t) : LightState::Green;
    // Starts at red, so a lane with no connectors stays red. Green ends the search; amber is kept
    // over red, so red, amber, red gives amber.
    LightState best = LightState::Red;
    for (int next : l.next) {
        const LightState m = s->movementState(next, t);
        if (m == LightState::Green) return m;
        if (m == LightState::Amber) best = m;
    }
    return best;
}

bool StreetNetwork::crossingOpen(int crossing, float t) const {
    if (crossing < 0 || static_cast<std::size_t>(crossing) >= walks.crossings().size()) return false;
    const Crossing& c = walks.crossings()[static_cast<std::size_t>(crossing)];
    if (!c.signalised) return true;
    const JunctionSignals* s = signalsOf(c.junction);
    // A signalised crossing whose junction has no lights stays closed.
    return s != nullptr && s->walkOpen(crossing, t);
}

int StreetNetwork::junctionPhase(int junction, float t) const {
    const JunctionSignals* s = signalsOf(junction);
    return s == nullptr ? -1 : s->phaseAt(t);
}

} // namespace packages
