#pragma once
// Lights the city's signals from the TrafficLights component next to it: each traffic light pole shows
// the light of the lane it stands at, each walk signal head (on a traffic light's pole or on its own)
// the walking figure while its crossing is open and the standing one otherwise; their lamps change when
// the light does.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <vector>

namespace packages {
class StreetNetwork;
class TrafficLights;
} // namespace packages

namespace content {

class CitySignalLamps : public engine::Behaviour {
public:
    engine::Ref<packages::TrafficLights> lights;
    std::vector<engine::Ref<engine::GameObject>> poles;
    std::vector<int> lanes; // one per pole
    // The objects carrying a walk signal's "walk" and "stop" lamps (traffic light poles among them).
    std::vector<engine::Ref<engine::GameObject>> heads;
    std::vector<int> crossings; // one per head

    void Update() override;
    // "red", "amber" or "green": what pole `i` shows now.
    const char* shown(int i) const;
    // "walk" or "stop": what head `i` shows now.
    const char* walkShown(int i) const;

    // The crossing a signal of the layout shows walk for: the one across its junction's arm.
    static int crossingOf(const packages::StreetNetwork& network, int junction, int arm);

private:
    std::vector<int> lit_;  // the light state each pole was last lit with, -1 before the first
    std::vector<int> walk_; // 1 walk, 0 stop, -1 before the first
};

} // namespace content
