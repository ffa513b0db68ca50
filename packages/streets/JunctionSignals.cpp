/*
 * Works out what a junction's lights show at a given time, purely from the phase list and the
 * timing fields, with no state kept between calls. slotAt wraps the time into one cycle and finds
 * the phase and the seconds into it; the other time queries interpret that pair.
 */
#include "packages/streets/JunctionSignals.h"

#include <algorithm>
#include <cmath>

namespace packages {

const char* lightStateName(LightState state) {
    switch (state) {
    case LightState::Red:
        return "red";
    case LightState::Amber:
        return "amber";
    case LightState::Green:
        return "green";
    }
    return "red";
}

bool SignalPhase::has(const std::vector<int>& list, int id) const {
    return std::find(list.begin(), list.end(), id) != list.end();
}

float JunctionSignals::cycleLength() const {
    float total = 0.0f;
    for (const SignalPhase& p : phases)
        total += p.duration + clearance;
    return total;
}

int JunctionSignals::slotAt(float t, float& into) const {
    into = 0.0f;
    const float cycle = cycleLength();
    if (phases.empty() || cycle <= 0.0f) return -1;
    // With two 15 s phases, 2 s clearance and no offset the cycle is 34 s: t = 54 wraps to 20,
    // passes the first 17 s slot and lands 3 s into slot 1.
    float local = std::fmod(t + offset, cycle);
    // fmod keeps the sign of its input, so -4 becomes 30 here.
    if (local < 0.0f) local += cycle;
    for (std::size_t i = 0; i < phases.size(); ++i) {
        const float slot = phases[i].duration + clearance;
        // The last phase takes whatever is left, so rounding in the subtractions cannot run off
        // the end.
        if (local < slot || i + 1 == phases.size()) {
            into = local;
            return static_cast<int>(i);
        }
        local -= slot;
    }
    return -1;
}

int JunctionSignals::phaseAt(float t) const {
    float into = 0.0f;
    const int slot = slotAt(t, into);
    if (slot < 0) return -1;
    return into < phases[static_cast<std::size_t>(slot)].duration ? slot : -1;
}

float JunctionSignals::phaseTime(float t) const {
    float into = 0.0f;
    slotAt(t, into);
    return into;
}

LightState JunctionSignals::movementState(int connector, float t) const {
    float into = 0.0f;
    const int slot = slotAt(t, into);
    if (slot < 0) return LightState::Red;
    const SignalPhase& p = phases[static_cast<std::size_t>(slot)];
    // A connector that no phase lists is red at all times; controls() tells that case apart.
    if (!p.has(p.green, connector) || into >= p.duration) return LightState::Red;
    // For a 15 s phase with 3 s amber: green below 12, amber from 12 up to 15, then red.
    return into < p.duration - amber ? LightState::Green : LightState::Amber;
}

bool JunctionSignals::walkOpen(int crossing, float t) const {
    float into = 0.0f;
    const int slot = slotAt(t, into);
    if (slot < 0) return false;
    const SignalPhase& p = phases[static_cast<std::size_t>(slot)];
    // Walkers get the green part only: the amber is their warning to clear the road.
    return p.has(p.walk, crossing) && into < p.duration - amber;
}

bool JunctionSignals::controls(int connector) const {
    return std::any_of(phases.begin(), phases.end(),
                       [&](const SignalPhase& p) { return p.has(p.green, connector); });
}

} // namespace packages
