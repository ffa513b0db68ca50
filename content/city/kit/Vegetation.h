#pragma once
// Street trees, bushes and the plaza's fountain: faceted crowns over plain trunks, each plant look
// varied in size, shape and colour by its variant.
#include "content/city/kit/PropKind.h"
#include "content/city/kit/PropModel.h"

namespace content::kit {

class Vegetation {
public:
    // Trees, the bush and the fountain; `variant` in 0..kPlantVariants-1.
    static PropModel make(PropKind kind, int variant);
};

} // namespace content::kit
