#pragma once
// The clocks of the running engine. Game time is scaled and stops while the time scale is 0; frames
// keep coming. Inside a fixed step, time and deltaTime read the fixed clock and the fixed step.
namespace engine {

class Time {
public:
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float fixedTime();
    static float fixedDeltaTime() { return kFixedStep; }
    static float timeScale();
    static void setTimeScale(float scale);
    static long frameCount();
    static float realtimeSinceStartup();

    static constexpr float kFixedStep = 0.02f;
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;
};

} // namespace engine
