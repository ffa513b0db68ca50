/*
 * Keeps one process-wide screen size, dpi and safe area, and offers them to the console. The safe
 * area is in its own storage, which the console can write without passing through a setter, so
 * setSize first compares it with what the setters would have left there. Depending on the two
 * flags in the state, a resize then refits the insets, keeps an explicit area or covers the whole
 * screen.
 */
#include "engine/core/Screen.h"

#include "engine/core/Registry.h"

#include <algorithm>

namespace engine {
namespace {

struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = 96.0f;
    bool safeAreaSet = false; // by setSafeArea; a console write to the storage counts once it differs
    bool fromInsets = false;  // the safe area follows `insets` through size changes
    Screen::Insets insets;
};

ScreenState& state() {
    static ScreenState s;
    return s;
}

// Storage the console walks as a struct; kept in step with the screen by every setter.
Rect safeAreaStorage{0.0f, 0.0f, float(Screen::kDefaultWidth), float(Screen::kDefaultHeight)};

} // namespace

int Screen::width() {
    return state().width;
}
int Screen::height() {
    return state().height;
}
float Screen::dpi() {
    return state().dpi;
}
Rect Screen::safeArea() {
    return safeAreaStorage;
}

static Rect insetArea(const ScreenState& s) {
    const float w = float(s.width), h = float(s.height);
    // The left inset is served first and the right one gets what remains, so the width never goes
    // below zero: on a 1280 wide screen, left 1000 and right 500 become 1000 and 280.
    const float left = std::clamp(s.insets.left, 0.0f, w), right = std::clamp(s.insets.right, 0.0f, w - left);
    const float bottom = std::clamp(s.insets.bottom, 0.0f, h),
                top = std::clamp(s.insets.top, 0.0f, h - bottom);
    return Rect{left, bottom, w - left - right, h - bottom - top};
}

void Screen::setSize(int width, int height) {
    auto& s = state();
    const Rect whole{0.0f, 0.0f, float(s.width), float(s.height)};
    // Worked out from the old size, so it has to come before the new width and height are stored.
    const Rect expected = s.fromInsets ? insetArea(s) : whole;
    // A console write to the storage since the last setter counts as an explicit safe area.
    if (safeAreaStorage != expected) {
        s.safeAreaSet = true;
        s.fromInsets = false;
    }
    s.width = std::max(width, 1);
    s.height = std::max(height, 1);
    if (s.fromInsets)
        safeAreaStorage = insetArea(s);
    else if (!s.safeAreaSet)
        safeAreaStorage = Rect{0.0f, 0.0f, float(s.width), float(s.height)};
}

void Screen::setSafeArea(const Rect& area) {
    state().safeAreaSet = true;
    state().fromInsets = false;
    safeAreaStorage = area;
}

void Screen::setSafeAreaInsets(const Insets& insets) {
    auto& s = state();
    s.safeAreaSet = true;
    s.fromInsets = true;
    s.insets = insets;
    safeAreaStorage = insetArea(s);
}

void Screen::setDpi(float dpi) {
    // Zero, negative and NaN values all fail the comparison and fall back to 96.
    state().dpi = dpi > 0.0f ? dpi : 96.0f;
}

void Screen::reset() {
    state() = ScreenState{};
    // The storage lies outside ScreenState, so resetting the state alone would leave the old area
    // in place.
    safeAreaStorage = Rect{0.0f, 0.0f, float(kDefaultWidth), float(kDefaultHeight)};
}

} // namespace engine

using engine::Rect;
using engine::Screen;

DT_REGISTER(Rect, void) {
    DT_FIELDS(c, x, y, width, height);
    c.property("xMin", [](Rect& r) { return r.xMin(); });
    c.property("yMin", [](Rect& r) { return r.yMin(); });
    c.property("xMax", [](Rect& r) { return r.xMax(); });
    c.property("yMax", [](Rect& r) { return r.yMax(); });
}

DT_REGISTER(Screen, void) {
    c.staticProperty("width", [] { return Screen::width(); })
        .staticProperty("height", [] { return Screen::height(); })
        .staticProperty("dpi", [] { return Screen::dpi(); })
        .staticField("safeArea", &engine::safeAreaStorage);
}
