#pragma once
// The size of the screen the game is drawn on, in pixels, with the part of it that notches and rounded
// corners leave free. The window sets it; headless runs and tests set it themselves.
#include "engine/core/Rect.h"

namespace engine {

class Screen {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int width();
    static int height();
    static float dpi();
    // Origin bottom-left, in pixels. The whole screen until a safe area is set.
    static Rect safeArea();

    // A size change keeps an explicitly set safe area; one never set keeps covering the whole screen.
    static void setSize(int width, int height);
    static void setSafeArea(const Rect& area);
    static void setDpi(float dpi);
    // Back to 1280x720, 96 dpi, no insets.
    static void reset();
};

} // namespace engine
