#pragma once
// The mini-map's own plan of the city: flat shapes a little above the ground, drawn by the map camera
// only (MiniMap::kMapLayer): light streets, dark blocks with darker buildings, blue water, green park.
#include "content/city/CityLayout.h"
#include "content/city/kit/StaticBatcher.h"

namespace content {

class CityMapLayer {
public:
    static void build(const CityLayout& city, kit::StaticBatcher& batch);
};

} // namespace content
