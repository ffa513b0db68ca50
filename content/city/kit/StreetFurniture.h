#pragma once
// The street's furniture in real sizes: lamps, benches, bins, hydrants, the bus shelter, signals,
// bollards, planters and signs. Each stands on its origin with its front towards +z.
#include "content/city/kit/PropKind.h"
#include "content/city/kit/PropModel.h"

namespace content::kit {

class StreetFurniture {
public:
    // The parts' data and colliders; PropLibrary adds the shared meshes. Plants are Vegetation's.
    static PropModel make(PropKind kind);

    static constexpr float kLampHeight = 7.0f;
    static constexpr float kBenchLength = 1.8f;
    static constexpr float kHydrantHeight = 0.8f;
    // The tops of a walk signal's head on its own pole and on a traffic light's (below the car signal),
    // and how far out from that pole's axis the traffic light's walk head hangs, towards its +x.
    static constexpr float kWalkSignalTop = 2.9f;
    static constexpr float kMountedWalkSignalTop = 2.62f;
    static constexpr float kMountedWalkSignalOut = 0.2f;
};

} // namespace content::kit
