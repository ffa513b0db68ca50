#pragma once
// What the city's layout says about one building: where it stands, how tall it is, what it is for and
// the seed its looks are drawn from. The kit turns it into meshes (BuildingGenerator).
#include "content/city/kit/FacadeStyle.h"
#include "content/city/kit/Polygon.h"

#include <cstdint>
#include <optional>

namespace content::kit {

enum class BuildingKind { ShopRow, Office, Apartment, Tower, Warehouse };

struct BuildingSpec {
    Polygon footprint;  // x/z in metres, either winding
    float baseY = 0.0f; // the ground it stands on
    int floors = 4;     // including the ground floor
    BuildingKind kind = BuildingKind::Apartment;
    std::uint32_t seed = 1;
    std::optional<FacadeStyle> style; // unset: drawn from the seed among the kind's styles
};

} // namespace content::kit
