#pragma once
// Lights the city's traffic light poles from the TrafficLights component next to it: each pole shows
// the light of the lane it stands at, and its lamps change when that light does.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <vector>

namespace packages {
class TrafficLights;
}

namespace content {

class CitySignalLamps : public engine::Behaviour {
public:
    engine::Ref<packages::TrafficLights> lights;
    std::vector<engine::Ref<engine::GameObject>> poles;
    std::vector<int> lanes; // one per pole

    void Update() override;
    // "red", "amber" or "green": what pole `i` shows now.
    const char* shown(int i) const;

private:
    std::vector<int> lit_; // the light state each pole was last lit with, -1 before the first
};

} // namespace content
