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
};

} // namespace content::kit
