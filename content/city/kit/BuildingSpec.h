#pragma once
// What the city's layout says about one building: where it stands, how tall it is, what it is for and
// the seed its looks are drawn from. The kit turns it into meshes (BuildingGenerator).
#include "content/city/kit/FacadeStyle.h"
#include "content/city/kit/Polygon.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace content::kit {

enum class BuildingKind { ShopRow, Office, Apartment, Tower, Warehouse };

// A part stacked on the one below it, set back from its walls: a tower's shaft, its crown.
struct BuildingSetback {
    Polygon footprint; // inside the part below
    int floors = 1;
};

struct BuildingSpec {
    Polygon footprint;  // x/z in metres, either winding
    float baseY = 0.0f; // the ground it stands on
    int floors = 4;     // including the ground floor
    BuildingKind kind = BuildingKind::Apartment;
    std::uint32_t seed = 1;
    std::optional<FacadeStyle> style; // unset: drawn from the seed among the kind's styles
    // A point on the street the building faces: the entrance goes on the wall nearest it. Unset: on
    // the longest wall.
    std::optional<glm::vec2> street;
    // Parts stacked above `floors`, bottom first. Left empty, a tower steps back by itself.
    std::vector<BuildingSetback> setbacks;
};

} // namespace content::kit
