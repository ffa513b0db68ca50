// The immediate-mode overlay: what OnGUI code draws reaches the backend once per frame, by depth.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/GUI.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderService.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Draws a box at its depth, then a label at the depth the box left behind.
class OverlayProbe : public Behaviour {
public:
    int depth = 0;
    glm::vec4 tint{1.0f};
    std::string text;
    void OnGUI() override {
        GUI::depth = depth;
        GUI::color = tint;
        GUI::box({10, 20, 100, 50});
        if (!text.empty()) GUI::label({0, 0, 200, 30}, text);
    }
};

TEST(Overlay, DrawsOncePerFrameDeepestFirstInBottomLeftPixels) {
    Engine engine;
    RenderService& service = RenderService::installHeadless(engine, 640, 480);
    auto* front = GameObject::create("Front")->addComponent<OverlayProbe>();
    front->depth = -1000;
    front->tint = {0, 0, 0, 0.5f};
    auto* back = GameObject::create("Back")->addComponent<OverlayProbe>();
    back->depth = 5;
    back->text = "16.7 ms (60 fps)";
    engine.frame(1.0f / 60);
    engine.frame(1.0f / 60);

    const auto& cmds = GUI::lastFrame();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(dynamic_cast<const NullBackend&>(service.backend()).lastOverlayCount(), 3u);
    // The deeper component paints first, so the fade at -1000 ends up over everything.
    const auto& backBox = std::get<Quad2D>(cmds[0]);
    EXPECT_EQ(backBox.colour, glm::vec4(1.0f));
    EXPECT_EQ(std::get<Text2D>(cmds[1]).text, "16.7 ms (60 fps)");
    const auto& frontBox = std::get<Quad2D>(cmds[2]);
    EXPECT_EQ(frontBox.colour, glm::vec4(0, 0, 0, 0.5f));
    // (10, 20) from the top-left of a 480-pixel-high screen is y 410..460 from the bottom.
    EXPECT_EQ(frontBox.min, glm::vec2(10, 410));
    EXPECT_EQ(frontBox.max, glm::vec2(110, 460));
}

TEST(Overlay, TintAndDepthStartAfreshEachFrame) {
    Engine engine;
    RenderService::installHeadless(engine, 640, 480);
    GUI::color = {1, 0, 0, 1};
    GUI::depth = 99;
    engine.frame(1.0f / 60);
    EXPECT_EQ(GUI::color, glm::vec4(1.0f));
    EXPECT_EQ(GUI::depth, 0);
    EXPECT_TRUE(GUI::lastFrame().empty());
}

} // namespace
