#pragma once
// The street clutter by the player's spawn poses that shots can break: crates (one kind falls apart
// into planks), barrels that jump when hit, and ammunition boxes to pick up.
#include "content/playarea/PlayAreaLayout.h"

namespace content {

class PlayAreaProps {
public:
    static constexpr float kCrateDurability = 60.0f;
    static constexpr float kBarrelDurability = 40.0f;

    static void build(const PlayAreaLayout& layout);
};

} // namespace content
