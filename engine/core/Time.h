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
    // At most this many fixed steps run in one frame; the game time owed beyond them is dropped.
    // Seventeen covers the longest frame (kMaxFrameTime) at time scale 1 together with the remainder
    // under one step carried from the frame before, so time is dropped only where the simulation
    // cannot keep up: a time scale above 1 on long frames, or a huge one.
    static constexpr int kMaxFixedStepsPerFrame = 17;
};

} // namespace engine
