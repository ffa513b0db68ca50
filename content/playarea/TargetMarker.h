#pragma once
// The target marker template: a ring with an arrow pointing down at the chosen enemy, blue while it is
// only chosen and red once locked, turned to the camera by its CrossIndication.
namespace content {

struct TargetMarker {
    static constexpr const char* kTemplate = "Cross";
};

} // namespace content
