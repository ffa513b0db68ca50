#pragma once
// The icon templates the mini-map ships: small outlined shapes, each in a colour of its own, that an
// item's colour tints further.
namespace packages {

class MiniMapIconTemplates {
public:
    static constexpr const char* kDot = "MiniMapDot";         // white: people, the default
    static constexpr const char* kDiamond = "MiniMapDiamond"; // yellow: mission goals
    static constexpr const char* kSquare = "MiniMapSquare";   // blue: vehicles, shops
    static constexpr float kIconSide = 14.0f;                 // canvas units
};

} // namespace packages
