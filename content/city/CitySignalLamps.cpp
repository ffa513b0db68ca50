#include "content/city/CitySignalLamps.h"

#include "content/city/kit/KitSpawner.h"
#include "engine/core/Registry.h"
#include "packages/streets/TrafficLights.h"

namespace content {
namespace {

const char* roleOf(packages::LightState s) {
    switch (s) {
    case packages::LightState::Red:
        return "red";
    case packages::LightState::Amber:
        return "amber";
    case packages::LightState::Green:
        return "green";
    }
    return "red";
}

} // namespace

void CitySignalLamps::Update() {
    if (!lights) return;
    lit_.resize(poles.size(), -1);
    for (std::size_t i = 0; i < poles.size() && i < lanes.size(); ++i) {
        if (!poles[i]) continue;
        const packages::LightState s = lights->lightAt(lanes[i]);
        if (lit_[i] == static_cast<int>(s)) continue;
        lit_[i] = static_cast<int>(s);
        kit::KitSpawner::lightSignal(*poles[i], roleOf(s));
    }
}

const char* CitySignalLamps::shown(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= lit_.size() || lit_[static_cast<std::size_t>(i)] < 0)
        return "";
    return roleOf(static_cast<packages::LightState>(lit_[static_cast<std::size_t>(i)]));
}

} // namespace content

using content::CitySignalLamps;
DT_REGISTER(CitySignalLamps, engine::Behaviour) {
    DT_FIELDS(c, lights);
}
