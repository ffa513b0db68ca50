#pragma once
// The icon templates the mini-map ships: small outlined shapes, each in a colour of its own, that an
// item's colour tints further.
namespace packages {

class MiniMapIconTemplates {
public:
    static constexpr const char* kDot = "MiniMapDot";               // white: people, the default
    static constexpr const char* kDiamond = "MiniMapDiamond";       // yellow: mission goals
    static constexpr const char* kSquare = "MiniMapSquare";         // blue: shops
    static constexpr const char* kCar = "MiniMapCar";               // light blue car: vehicles to find
    static constexpr const char* kCheckpoint = "MiniMapCheckpoint"; // orange flag in a ring: the route
    static constexpr float kIconSide = 14.0f;                       // canvas units
    static constexpr float kMarkerSide = 22.0f;                     // the car and the checkpoint
};

} // namespace packages
