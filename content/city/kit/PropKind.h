#pragma once
// The street furniture and planting the kit makes.
namespace content::kit {

enum class PropKind {
    StreetLamp,
    Bench,
    Bin,
    Hydrant,
    BusStop,
    TrafficLight,
    PedestrianSignal,
    Bollard,
    Planter,
    BroadleafTree,
    ConiferTree,
    PoplarTree,
    Bush,
    Fountain,
    ParkingSign,
    RoadSign,
};
inline constexpr int kPropKindCount = 16;
// Trees and bushes come in this many looks (size, shape and colour), chosen by seed.
inline constexpr int kPlantVariants = 4;

} // namespace content::kit
