/*
 * Passes queries to the street network with one shared clock, which the frame update advances, so
 * lights and crossings asked between two updates agree on the time. Each query also has an answer
 * for when no network is set.
 */
#include "packages/streets/TrafficLights.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace packages {

void TrafficLights::Update() {
    clock += engine::Time::deltaTime();
}

LightState TrafficLights::lightAt(int lane) const {
    return network ? network->lightAt(lane, clock) : LightState::Green;
}

// Without a network crossings count as closed, though lanes read green.
bool TrafficLights::crossingOpen(int crossing) const {
    return network && network->crossingOpen(crossing, clock);
}

int TrafficLights::JunctionPhase(int junction) {
    return network ? network->junctionPhase(junction, clock) : -1;
}

std::string TrafficLights::LaneLight(int lane) {
    return lightStateName(lightAt(lane));
}

bool TrafficLights::CrossingOpen(int crossing) {
    return crossingOpen(crossing);
}

int TrafficLights::junctionCount() const {
    return network ? static_cast<int>(network->junctions.size()) : 0;
}

} // namespace packages

using packages::TrafficLights;
DT_REGISTER(TrafficLights, engine::Behaviour) {
    DT_FIELDS(c, clock);
    DT_OPS(c, JunctionPhase, LaneLight, CrossingOpen);
    c.property("junctionCount", [](TrafficLights& t) { return t.junctionCount(); });
}
