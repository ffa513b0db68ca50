#include "engine/core/Time.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace engine {

namespace {
const Engine::Clock& clk() {
    return Engine::current().clock();
}
// The clocks run in double; past the range of a float (a huge time scale for long enough) they read
// as the largest float rather than as a conversion out of range.
float reading(double seconds) {
    return static_cast<float>(std::min(seconds, static_cast<double>(std::numeric_limits<float>::max())));
}
} // namespace

float Time::time() {
    return reading(clk().inFixedStep ? clk().fixedTime : clk().time);
}
float Time::deltaTime() {
    return clk().deltaTime;
}
float Time::unscaledTime() {
    return reading(clk().unscaledTime);
}
float Time::unscaledDeltaTime() {
    return clk().unscaledDeltaTime;
}
float Time::fixedTime() {
    return reading(clk().fixedTime);
}
float Time::timeScale() {
    return clk().timeScale;
}
void Time::setTimeScale(float scale) {
    if (!std::isfinite(scale)) {
        // An endless scale would make the game clock endless too; the clock keeps its pace.
        std::ostringstream text;
        text << "Time.timeScale must be a finite number; " << scale << " is ignored and the time scale stays "
             << timeScale() << ".";
        Debug::logWarning(text.str());
        return;
    }
    Engine::current().clock().timeScale = scale < 0 ? 0 : scale;
}
long Time::frameCount() {
    return clk().frameCount;
}
float Time::realtimeSinceStartup() {
    return reading(clk().realtime);
}

} // namespace engine

using engine::Time;
DT_REGISTER(Time, void) {
    c.staticProperty("time", [] { return Time::time(); });
    c.staticProperty("deltaTime", [] { return Time::deltaTime(); });
    c.staticProperty("unscaledDeltaTime", [] { return Time::unscaledDeltaTime(); });
    c.staticProperty("unscaledTime", [] { return Time::unscaledTime(); });
    c.staticProperty("fixedDeltaTime", [] { return Time::fixedDeltaTime(); });
    c.staticProperty(
        "timeScale", [] { return Time::timeScale(); }, [](float s) { Time::setTimeScale(s); });
    c.staticProperty("frameCount", [] { return static_cast<int>(Time::frameCount()); });
}
