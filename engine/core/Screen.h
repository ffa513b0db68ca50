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

    // Pixels that the safe area leaves free at each edge, whatever the screen's size: a desktop run
    // pretends to a phone's notch with them.
    struct Insets {
        float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
        bool operator==(const Insets&) const = default;
    };

    // A size change keeps an explicitly set safe area, refits insets to the new size, and leaves one
    // never set covering the whole screen.
    static void setSize(int width, int height);
    static void setSafeArea(const Rect& area);
    // The safe area from now on: the screen less these insets, kept so through size changes (each inset
    // at most the screen's side). A later setSafeArea replaces them.
    static void setSafeAreaInsets(const Insets& insets);
    static void setDpi(float dpi);
    // Back to 1280x720, 96 dpi, no insets.
    static void reset();
};

} // namespace engine
