// The joystick in the play scene and the sandbox: in the lower left, clear of every other control, and
// walking the character.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/missions/UIManager.h"
#include "packages/joystick/Joystick.h"

#include "tests/content/PlayAreaFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::InputFeed;
using packages::Joystick;

class JoystickHudTest : public content_test::PlayAreaFixture {};

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

TEST_F(JoystickHudTest, ItSitsInTheLowerLeftClearOfEveryOtherControl) {
    for (const char* scene : {"Playarea", "Sandbox"}) {
        SCOPED_TRACE(scene);
        engine::NavMesh::current().setCacheFolder(dir_ / "navmesh");
        engine_->loadSceneNow(scene);
        frames(2);
        auto sticks = engine_->findObjectsOfType<Joystick>();
        ASSERT_EQ(sticks.size(), 1u);
        Joystick& stick = *sticks[0];
        const engine::Rect area = stick.rectTransform().screenRect();
        EXPECT_LT(area.center().x, engine::Screen::width() * 0.25f);
        EXPECT_LT(area.center().y, engine::Screen::height() * 0.5f);
        EXPECT_GE(area.xMin(), 0.0f);
        EXPECT_GE(area.yMin(), 0.0f);
        // No widget lies on its touch area, hidden ones included (the prompt at the marker, the
        // controls of other weapons); the panels rest off screen until they open over everything.
        int widgets = 0;
        for (const auto& go : engine_->objects())
            for (auto* g : go->getComponents<engine::Graphic>()) {
                if (g == &stick || !go->isAlive()) continue;
                ++widgets;
                EXPECT_FALSE(overlap(area, g->rectTransform().screenRect())) << go->name();
            }
        EXPECT_GE(widgets, 3) << "the walk over the widgets found them";
    }
}

TEST_F(JoystickHudTest, ATouchOnItWalksThePlayerAndLiftingStopsThem) {
    engine_->loadSceneNow("Playarea");
    frames(30);
    engine::Transform& player = *game::UIManager::instance->player;
    Joystick& stick = *engine_->findObjectOfType<Joystick>();
    const glm::vec3 from = player.position();
    InputFeed::pointerDown(9, stick.screenCentre() + glm::vec2(0.0f, stick.screenRadius()));
    frames(60);
    EXPECT_TRUE(Joystick::dragging);
    const glm::vec3 walked = player.position() - from;
    EXPECT_NEAR(glm::length(glm::vec2(walked.x, walked.z)), 4.95f, 0.1f) << "5 m/s for a second";
    EXPECT_GT(walked.z, 4.8f) << "away from the camera";
    InputFeed::pointerUp(9, stick.screenCentre());
    frames(2);
    EXPECT_FALSE(Joystick::dragging);
    // The stick's axes settle within a few steps, the player gliding a hand's breadth or two.
    frames(30);
    const glm::vec3 stopped = player.position();
    EXPECT_LT(glm::length(glm::vec2(stopped.x - from.x - walked.x, stopped.z - from.z - walked.z)), 0.35f);
    frames(30);
    EXPECT_LT(glm::distance(player.position(), stopped), 0.01f);
}

} // namespace
