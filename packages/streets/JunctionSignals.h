#pragma once
// One junction's traffic-light controller: phases run in turn, each giving green to a set of movements
// (connector lanes) and walk to a set of crossings, then amber, then an all-red clearance before the
// next phase. The cycle is shifted by the junction's offset so neighbouring lights are not in step.
#include <cstdint>
#include <string>
#include <vector>

namespace packages {

enum class LightState : std::uint8_t { Red, Amber, Green };
const char* lightStateName(LightState state);

struct SignalPhase {
    float duration = 15.0f; // green and amber, seconds
    std::vector<int> green; // connector lanes that may go
    std::vector<int> walk;  // crossings that may be walked
    bool has(const std::vector<int>& list, int id) const;
};

class JunctionSignals {
public:
    int junction = -1;
    std::vector<SignalPhase> phases;
    float amber = 3.0f;     // the end of each phase's duration, for movements
    float clearance = 2.0f; // all red after each phase
    float offset = 0.0f;    // seconds the cycle is shifted by

    float cycleLength() const;
    // The phase running at game time t, or -1 during an all-red clearance.
    int phaseAt(float t) const;
    // Seconds into the running phase (or into the clearance that follows it).
    float phaseTime(float t) const;
    LightState movementState(int connector, float t) const;
    bool walkOpen(int crossing, float t) const;
    bool controls(int connector) const;

private:
    // The slot (phase index) the time falls in and the seconds into it.
    int slotAt(float t, float& into) const;
};

} // namespace packages
