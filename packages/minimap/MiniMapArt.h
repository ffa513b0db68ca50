#pragma once
// The mini-map's pictures, painted in code once and shared: the icon shapes (white, tinted by the icon's
// colour), the panel's rounded frame and backdrop, and the player arrow turned to a heading.
#include "engine/render/Texture.h"

#include <memory>

namespace packages {

class MiniMapArt {
public:
    // Headings the arrow is painted at; a heading between two is shown by the nearer one.
    static constexpr int kArrowHeadings = 64;

    static const std::shared_ptr<engine::Texture>& dot();
    static const std::shared_ptr<engine::Texture>& diamond();
    static const std::shared_ptr<engine::Texture>& square();
    // A car seen from above, nose up, with dark windscreen and rear window: vehicles.
    static const std::shared_ptr<engine::Texture>& car();
    // A ring round a pennant on a pole: the mission checkpoint and the finish.
    static const std::shared_ptr<engine::Texture>& checkpoint();
    // A rounded square ring whose outer edge is the panel's outline and whose inner edge covers the
    // square corners of a map inset by `kFrameInset` of the panel's side.
    static const std::shared_ptr<engine::Texture>& frame();
    // The filled rounded square under the map.
    static const std::shared_ptr<engine::Texture>& backdrop();
    // The player's arrow pointing `degrees` clockwise from up (0 up, 90 right).
    static const std::shared_ptr<engine::Texture>& arrow(float degrees);
    // The heading the arrow picture for `degrees` is painted at, in 0..360.
    static float arrowHeading(float degrees);

    static constexpr float kFrameInset = 0.05f;
};

} // namespace packages
