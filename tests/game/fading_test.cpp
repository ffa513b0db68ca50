// The screen fader: its opacity over the overlay pass, the level-up dip and a frozen world.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/GUI.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture.h"
#include "game/frontend/Fading.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

constexpr float kFrame = 0.02f;

struct FaderWorld {
    engine::Engine engine;
    game::Fading* fader;
    FaderWorld() {
        engine::RenderService::installHeadless(engine, 320, 200);
        fader = engine::GameObject::create("Controller")->addComponent<game::Fading>();
    }
    void run(float seconds) {
        // Rounded, because 0.26f / 0.02f may come out just under 13, and truncation would then
        // drop a frame.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i)
            engine.frame(kFrame);
    }
};

// The opacity of the full-screen quad drawn by the last overlay pass, or -1 when none was drawn.
float drawnOpacity() {
    // Takes the first quad that covers the 320 by 200 screen to within a pixel. At least one frame
    // must have run, and -1 can't be mistaken for an opacity.
    for (const auto& cmd : engine::GUI::lastFrame())
        if (auto* q = std::get_if<engine::Quad2D>(&cmd))
            if (q->max.x - q->min.x >= 319.0f && q->max.y - q->min.y >= 199.0f) return q->colour.a;
    return -1.0f;
}

TEST(Fading, AFreshFaderClearsFromFullOpacityInOneAndAQuarterSeconds) {
    FaderWorld w;
    EXPECT_EQ(w.fader->alpha, 1.0f);
    w.fader->fadeDir = 1.0f; // whatever the scene left, the start clears
    w.run(1.0f);
    // The fade runs at 0.8 a second, so 0.2 is left after one second. A frame moves it by 0.016,
    // just inside the tolerance. The next 0.26 s passes 1.25 s, where it reaches zero.
    EXPECT_NEAR(w.fader->alpha, 0.2f, 0.02f);
    EXPECT_NEAR(drawnOpacity(), w.fader->alpha, 1e-6f);
    w.run(0.26f);
    EXPECT_EQ(w.fader->alpha, 0.0f);
    w.run(1.0f);
    EXPECT_EQ(w.fader->alpha, 0.0f) << "held at the clamp";
}

TEST(Fading, LevelUpTwiceWithinTheDipClearsOnceAtOneAndAHalfSecondsAfterTheFirst) {
    FaderWorld w;
    w.run(1.5f);
    ASSERT_EQ(w.fader->alpha, 0.0f);
    // Times count from this call. The second call comes at 0.5 s, and its own dip would end at 2.0
    // s; the checks fall at 1.28, 1.48 and 1.52 s, either side of the first dip's end at 1.5 s.
    w.fader->levelUp();
    w.run(0.5f);
    w.fader->levelUp();
    w.run(0.78f);
    EXPECT_EQ(w.fader->alpha, 1.0f) << "dark after 1.25 s";
    w.run(0.2f);
    EXPECT_EQ(w.fader->fadeDir, 1.0f) << "1.48 s";
    w.run(0.04f);
    EXPECT_EQ(w.fader->fadeDir, -1.0f) << "the first dip ends";
    EXPECT_FALSE(w.engine.isRoutineRunning(*w.fader, "Begin")) << "the second routine was stopped with it";

    // Darkening starts at 1.52 s and runs to 2.52 s. A surviving second routine would turn the
    // direction back to -1 at 2.0 s.
    w.fader->BeginFade(1.0f);
    w.run(1.0f); // past the moment the second routine would have cleared
    EXPECT_EQ(w.fader->fadeDir, 1.0f);
}

TEST(Fading, BeginFadeMinusOneFromDarkClearsInOneAndAQuarterSecondsAndAFrozenWorldHoldsIt) {
    FaderWorld w;
    w.fader->EndFade();
    w.engine.frame(kFrame);
    w.fader->fadeDir = 1.0f;
    w.run(1.5f);
    ASSERT_EQ(w.fader->alpha, 1.0f);

    // The return value is the fade speed, so half a second takes off 0.4 and leaves 0.6.
    EXPECT_EQ(w.fader->BeginFade(-1.0f), 0.8f);
    EXPECT_EQ(w.fader->fadeDir, -1.0f);
    w.run(0.5f);
    const float half = w.fader->alpha;
    EXPECT_NEAR(half, 0.6f, 0.02f);

    engine::Time::setTimeScale(0.0f);
    w.run(2.0f);
    EXPECT_EQ(w.fader->alpha, half);
    EXPECT_NEAR(drawnOpacity(), half, 1e-6f) << "still drawn, at the same opacity";
    engine::Time::setTimeScale(1.0f);
    // With the 0.5 s before the freeze this makes 1.24 s, one frame short of clear. The two frozen
    // seconds must not count.
    w.run(0.74f);
    EXPECT_GT(w.fader->alpha, 0.0f);
    w.run(0.02f);
    EXPECT_EQ(w.fader->alpha, 0.0f);
}

TEST(Fading, StoppedFaderDrawsNothingAndStandsStill) {
    FaderWorld w;
    // Stops part way, at about 0.6, so a fade still running in either direction would change the
    // value.
    w.run(0.5f);
    const float at = w.fader->alpha;
    w.fader->STOPGUI();
    w.run(0.5f);
    EXPECT_EQ(w.fader->alpha, at);
    EXPECT_EQ(drawnOpacity(), -1.0f);
}

} // namespace
