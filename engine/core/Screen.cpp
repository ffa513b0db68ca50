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

void Screen::setSize(int width, int height) {
    auto& s = state();
    const Rect whole{0.0f, 0.0f, float(s.width), float(s.height)};
    if (safeAreaStorage != whole) s.safeAreaSet = true;
    s.width = std::max(width, 1);
    s.height = std::max(height, 1);
    if (!s.safeAreaSet) safeAreaStorage = Rect{0.0f, 0.0f, float(s.width), float(s.height)};
}

void Screen::setSafeArea(const Rect& area) {
    state().safeAreaSet = true;
    safeAreaStorage = area;
}

void Screen::setDpi(float dpi) {
    state().dpi = dpi > 0.0f ? dpi : 96.0f;
}

void Screen::reset() {
    state() = ScreenState{};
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
