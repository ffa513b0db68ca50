// The frame-time readout: its smoothing of the real frame time, its label and where it draws it.
#include "game/frontend/FPSDisplay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/GUI.h"
#include "engine/render/RenderService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

namespace {

using engine::Engine;
using engine::GameObject;
using game::FPSDisplay;

struct SmoothingCase {
    float frameTime;
    int frames;
};

// Each frame moves a tenth of the way from the value to the frame time, so from 0 after n equal frames
// it reads t * (1 - 0.9^n).
TEST(FPSDisplay, SmoothsTheRealFrameTimeByATenthPerFrame) {
    const SmoothingCase cases[] = {{1.0f / 60, 1},  {1.0f / 60, 2}, {1.0f / 60, 10},
                                   {1.0f / 30, 25}, {0.05f, 60},    {1.0f / 144, 200}};
    for (const auto& c : cases) {
        Engine engine;
        auto* fps = GameObject::create("FPS")->addComponent<FPSDisplay>();
        EXPECT_EQ(fps->deltaTime, 0.0f);
        for (int i = 0; i < c.frames; ++i)
            engine.frame(c.frameTime);
        const double expected = c.frameTime * (1.0 - std::pow(0.9, c.frames));
        EXPECT_NEAR(fps->deltaTime, expected, 1e-6) << c.frameTime << " s for " << c.frames << " frames";
    }
}

// The readout follows the real frame, not game time: a frozen or slowed world does not change it.
TEST(FPSDisplay, IgnoresTheTimeScale) {
    Engine engine;
    auto* fps = GameObject::create("FPS")->addComponent<FPSDisplay>();
    engine::Time::setTimeScale(0.0f);
    for (int i = 0; i < 3; ++i)
        engine.frame(0.02f);
    EXPECT_NEAR(fps->deltaTime, 0.02 * (1.0 - 0.9 * 0.9 * 0.9), 1e-6);
    engine::Time::setTimeScale(1.0f);
}

TEST(FPSDisplay, FormatsMillisecondsWithOneDecimalAndARoundedRate) {
    const std::pair<float, const char*> cases[] = {
        {1.0f / 60, "16.7 ms (60 fps)"},  {1.0f / 30, "33.3 ms (30 fps)"}, {0.1f, "100.0 ms (10 fps)"},
        {1.0f / 144, "6.9 ms (144 fps)"}, {0.5f, "500.0 ms (2 fps)"},      {0.0004f, "0.4 ms (2500 fps)"},
        {0.00125f, "1.3 ms (800 fps)"},   {0.0027f, "2.7 ms (370 fps)"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FPSDisplay::formatLabel(seconds), text) << seconds;
}

// One label across the top tenth of a 1280x720 screen: 64 pixels high (720 * 9 / 100 = 64.8,
// truncated), font 72, centred both ways, white.
TEST(FPSDisplay, DrawsItsLabelAcrossTheTopOfTheScreen) {
    Engine engine;
    engine::RenderService::installHeadless(engine, 1280, 720);
    auto* fps = GameObject::create("FPS")->addComponent<FPSDisplay>();
    fps->deltaTime = 1.0f / 60;
    engine.frame(1.0f / 60);
    ASSERT_EQ(engine::Screen::width(), 1280);
    ASSERT_EQ(engine::Screen::height(), 720);

    const auto& cmds = engine::GUI::lastFrame();
    ASSERT_EQ(cmds.size(), 1u);
    const auto* label = std::get_if<engine::Text2D>(&cmds[0]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "16.7 ms (60 fps)");
    // Bottom-left pixels: the rectangle from the top edge down 64 pixels.
    EXPECT_EQ(label->min, glm::vec2(0, 720 - 64));
    EXPECT_EQ(label->max, glm::vec2(1280, 720));
    EXPECT_EQ(label->size, 72.0f);
    EXPECT_EQ(label->horizontal, engine::TextAlign::Middle);
    EXPECT_EQ(label->vertical, engine::TextAlign::Middle);
    EXPECT_EQ(label->colour, glm::vec4(1.0f));
}

// A smaller screen gives a smaller band and font, by the same integer arithmetic.
TEST(FPSDisplay, ScalesWithTheScreenHeight) {
    Engine engine;
    engine::RenderService::installHeadless(engine, 800, 450);
    GameObject::create("FPS")->addComponent<FPSDisplay>();
    engine.frame(1.0f / 60);
    const auto& cmds = engine::GUI::lastFrame();
    ASSERT_EQ(cmds.size(), 1u);
    const auto& label = std::get<engine::Text2D>(cmds[0]);
    EXPECT_EQ(label.min, glm::vec2(0, 450 - 40)); // 450 * 9 / 100 = 40.5
    EXPECT_EQ(label.max, glm::vec2(800, 450));
    EXPECT_EQ(label.size, 45.0f);
}

} // namespace
