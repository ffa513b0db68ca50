/*
 * Turns the state of the traffic lights into glowing lamp meshes. An update asks the TrafficLights
 * component for the light of each pole's lane and for whether each head's crossing is open, and
 * compares the answers with those kept in lit_ and walk_. Only a changed answer reaches the child
 * renderers, through light(). The two query methods read the same remembered states, so they
 * report what was last shown rather than asking the lights again.
 */
#include "content/city/CitySignalLamps.h"

#include "content/city/kit/KitSpawner.h"
#include "engine/core/Registry.h"
#include "engine/render/MeshRenderer.h"
#include "packages/streets/TrafficLights.h"

#include <string>
#include <string_view>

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

// Lights `role` and puts out the other lamps of its signal: the car lamps or the walk lamps, leaving the
// other signal on the same pole as it is.
void light(engine::GameObject& signal, std::string_view role, bool walkLamps) {
    for (engine::Transform* child : signal.transform().children()) {
        const std::string& name = child->gameObject().name();
        if (kit::KitSpawner::signalColour(name) == glm::vec3(0.0f)) continue; // the housing, not a lamp
        // True for a lamp of the other signal: for a pole being set to "red", its "walk" and
        // "stop" children are passed over here.
        if ((name == "walk" || name == "stop") != walkLamps) continue;
        if (auto* r = child->gameObject().getComponent<engine::MeshRenderer>())
            r->emissive = name == role ? kit::KitSpawner::signalColour(name) : glm::vec3(0.0f);
    }
}

} // namespace

int CitySignalLamps::crossingOf(const packages::StreetNetwork& network, int junction, int arm) {
    if (junction < 0 || static_cast<std::size_t>(junction) >= network.junctions.size() || arm < 0) return -1;
    // The junction's crossings were made one per arm, in the order of its roads.
    const std::vector<int>& crossings = network.junctions[static_cast<std::size_t>(junction)].crossings;
    // A junction without crossings has an empty list, so any arm gives -1.
    return static_cast<std::size_t>(arm) < crossings.size() ? crossings[static_cast<std::size_t>(arm)] : -1;
}

void CitySignalLamps::Update() {
    if (!lights) return;
    // New entries start at -1, which equals no light state, so a pole's first update sets its
    // lamps.
    lit_.resize(poles.size(), -1);
    for (std::size_t i = 0; i < poles.size() && i < lanes.size(); ++i) {
        // A missing pole leaves its entry as it was.
        if (!poles[i]) continue;
        const packages::LightState s = lights->lightAt(lanes[i]);
        if (lit_[i] == static_cast<int>(s)) continue;
        lit_[i] = static_cast<int>(s);
        light(*poles[i], roleOf(s), false);
    }
    walk_.resize(heads.size(), -1);
    for (std::size_t i = 0; i < heads.size() && i < crossings.size(); ++i) {
        if (!heads[i]) continue;
        const int open = lights->crossingOpen(crossings[i]) ? 1 : 0;
        if (walk_[i] == open) continue;
        walk_[i] = open;
        light(*heads[i], open ? "walk" : "stop", true);
    }
}

const char* CitySignalLamps::walkShown(int i) const {
    // Below 0 means the head has not been lit yet, which reads as an empty string.
    if (i < 0 || static_cast<std::size_t>(i) >= walk_.size() || walk_[static_cast<std::size_t>(i)] < 0)
        return "";
    return walk_[static_cast<std::size_t>(i)] ? "walk" : "stop";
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
