#include "engine/core/Time.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace engine {

namespace {
const Engine::Clock& clk() {
    return Engine::current().clock();
}
} // namespace

float Time::time() {
    return static_cast<float>(clk().inFixedStep ? clk().fixedTime : clk().time);
}
float Time::deltaTime() {
    return clk().deltaTime;
}
float Time::unscaledTime() {
    return static_cast<float>(clk().unscaledTime);
}
float Time::unscaledDeltaTime() {
    return clk().unscaledDeltaTime;
}
float Time::fixedTime() {
    return static_cast<float>(clk().fixedTime);
}
float Time::timeScale() {
    return clk().timeScale;
}
void Time::setTimeScale(float scale) {
    Engine::current().clock().timeScale = scale < 0 ? 0 : scale;
}
long Time::frameCount() {
    return clk().frameCount;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(clk().realtime);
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
