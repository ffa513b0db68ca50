#pragma once
// The target marker template: a ring with an arrow pointing down at the chosen enemy, blue while it is
// only chosen and red once locked, turned to the camera by its CrossIndication. Its trigger, tagged
// "Cross", is what wakes a person frozen by an earlier lock when the marker moves onto them.
namespace content {

struct TargetMarker {
    static constexpr const char* kTemplate = "Cross";
    // The targeting keeps the marker at chest height of the chosen person and shrinks it as the person
    // comes near (to 0.3 at the least), so the looks stand this high above the marker's origin, at this
    // size: over the head at full size and still readable when small.
    static constexpr float kLookLift = 1.3f;
    static constexpr float kLookSize = 1.6f;
};

} // namespace content
