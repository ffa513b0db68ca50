#include "game/frontend/FPSDisplay.h"

#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/GUI.h"

#include <cmath>
#include <cstdio>

namespace game {

void FPSDisplay::Update() {
    deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
}

std::string FPSDisplay::formatLabel(float seconds) {
    // Both numbers are worked out in single precision, then rounded half away from zero: one decimal
    // for the milliseconds, none for the rate. A sixtieth reads 16.7 and 0.00125 s reads 1.3, not the
    // 1.2 that rounding the double nearest to the float would give.
    const float ms = seconds * 1000.0f;
    const long long tenths = std::llround(static_cast<double>(ms) * 10.0);
    char buf[96];
    if (seconds == 0.0f) {
        std::snprintf(buf, sizeof buf, "%lld.%lld ms (Infinity fps)", tenths / 10, tenths % 10);
    } else {
        const long long fps = std::llround(static_cast<double>(1.0f / seconds));
        std::snprintf(buf, sizeof buf, "%lld.%lld ms (%lld fps)", tenths / 10, tenths % 10, fps);
    }
    return buf;
}

void FPSDisplay::OnGUI() {
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    const engine::GuiRect rect{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h * 9 / 100)};
    engine::GuiStyle style;
    style.horizontal = engine::TextAlign::Middle;
    style.vertical = engine::TextAlign::Middle;
    style.fontSize = h * 10 / 100;
    style.textColor = {1.0f, 1.0f, 1.0f, 1.0f};
    engine::GUI::label(rect, formatLabel(deltaTime), style);
}

} // namespace game

using game::FPSDisplay;
DT_REGISTER(FPSDisplay, engine::Behaviour) {
    DT_READ_ONLY(c, deltaTime);
}
