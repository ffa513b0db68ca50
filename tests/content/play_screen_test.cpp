// The play screen as a phone game's: the orbit camera on foot and its hand-over to the wheel, the
// panels over every control, the controls' icons, the safe area and the HUD's scale.
#include "content/playarea/HudIcons.h"
#include "content/playarea/PlayAreaHud.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "game/camera/MainPlayerOrbitCamBasic.h"
#include "game/missions/UIManager.h"
#include "packages/vehicles/CameraBlend.h"
#include "packages/vehicles/PlayerFollowCamera.h"
#include "packages/vehicles/TrafficManager.h"
#include "packages/vehicles/VehicleCamera.h"

#include "tests/content/PlayAreaFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

using content::HudIcon;
using content::HudIcons;
using engine::GameObject;
using engine::InputFeed;
using glm::vec2;

class PlayScreenTest : public content_test::PlayAreaFixture {
protected:
    void TearDown() override {
        engine::Screen::reset();
        PlayAreaFixture::TearDown();
    }
    void load() {
        engine_->loadSceneNow("Playarea");
        frames(3);
    }
    static engine::Rect rectOf(const char* name) {
        GameObject* o = GameObject::find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->getComponent<engine::RectTransform>()->screenRect() : engine::Rect{};
    }
    void tap(vec2 at) {
        InputFeed::pointerDown(5, at);
        frames(1);
        InputFeed::pointerUp(5, at);
        frames(1);
    }
};

TEST_F(PlayScreenTest, OnFootTheOrbitCameraPlacesTheViewAndGivesWayAtTheWheel) {
    load();
    auto* traffic = packages::TrafficManager::manager.get();
    ASSERT_NE(traffic, nullptr);
    packages::PlayerFollowCamera& follow = *traffic->playerCamera;
    packages::VehicleCamera& chase = *traffic->vehicleCamera;
    auto* orbit = follow.gameObject().getComponent<game::MainPlayerOrbitCamBasic>();
    ASSERT_NE(orbit, nullptr);
    auto* blend = follow.gameObject().getComponent<packages::CameraBlend>();
    EXPECT_TRUE(orbit->enabled());
    EXPECT_TRUE(follow.enabled()) << "the package's switch reads: on foot";
    EXPECT_EQ(blend->owner.get(), orbit);
    EXPECT_EQ(orbit->player.get(), follow.target.get());

    // At the wheel: the chase camera takes the view, and the player is no longer on foot.
    chase.target = &follow.target->root();
    chase.setEnabled(true);
    EXPECT_FALSE(orbit->enabled());
    EXPECT_FALSE(follow.enabled());
    frames(2);
    // Out again as the package does it: the chase camera off, the follow camera on.
    chase.setEnabled(false);
    follow.setEnabled(true);
    EXPECT_TRUE(orbit->enabled());
    EXPECT_EQ(blend->owner.get(), orbit);
    frames(60);
    // Once the blend is over the view is the orbit's own.
    EXPECT_LT(glm::length(orbit->transform().position() -
                          (orbit->player->position() + orbit->orbitRotation * orbit->smoothPivotOffset +
                           orbit->ownRotation() * orbit->smoothCamOffset)),
              1e-4f);
}

// The camera reads the player's "Forward": running widens the view a little on top of its target field
// of view, and standing it comes back to exactly that.
TEST_F(PlayScreenTest, RunningWidensTheViewAndStandingNarrowsItBack) {
    load();
    auto* orbit = GameObject::find("Main Camera")->getComponent<game::MainPlayerOrbitCamBasic>();
    auto* view = orbit->gameObject().getComponent<engine::Camera>();
    frames(30);
    EXPECT_NEAR(view->fieldOfView, orbit->targetFOV, 1e-3f);
    InputFeed::key(engine::Key::W, true);
    frames(240);
    EXPECT_GT(orbit->playerForward, 0.5f) << "the player runs";
    EXPECT_GT(view->fieldOfView, orbit->targetFOV + 0.5f * orbit->runFieldOfView * orbit->playerForward);
    EXPECT_LE(view->fieldOfView, orbit->targetFOV + orbit->runFieldOfView + 1e-3f);
    InputFeed::key(engine::Key::W, false);
    frames(900);
    EXPECT_NEAR(orbit->playerForward, 0.0f, 1e-3f);
    EXPECT_NEAR(view->fieldOfView, orbit->targetFOV, 0.01f);
}

// A drag that begins on a control works that control, not the view; off the controls it turns it.
TEST_F(PlayScreenTest, ADragTurnsTheViewOnlyOffTheControls) {
    load();
    auto* orbit = GameObject::find("Main Camera")->getComponent<game::MainPlayerOrbitCamBasic>();
    const vec2 onPause = rectOf("PauseButton").center();
    ASSERT_NE(engine::UI::raycast(onPause), nullptr);
    const vec2 free{640.0f, 560.0f};
    ASSERT_EQ(engine::UI::raycast(free), nullptr);
    for (const vec2 from : {onPause, free}) {
        const float before = orbit->smoothedOrbitX;
        InputFeed::pointerDown(4, from);
        frames(1);
        for (int i = 1; i <= 4; ++i) {
            InputFeed::pointerMove(4, from + vec2(-10.0f * i, -6.0f * i));
            frames(1);
        }
        InputFeed::pointerCancel(4);
        frames(1);
        if (from == free) {
            EXPECT_LT(orbit->smoothedOrbitX, before - 1.0f);
        } else {
            EXPECT_EQ(orbit->smoothedOrbitX, before);
        }
    }
}

// An open panel is drawn over every control and takes the touches over its area: a tap on a control
// under it does nothing; the same tap with the panel closed presses the control.
TEST_F(PlayScreenTest, AnOpenPanelCoversTheControlsUnderIt) {
    using Open = std::function<engine::Animation*(game::UIManager&)>;
    struct Case {
        const char* what;
        Open open; // none: no panel
        int clicks;
    };
    const Case cases[] = {
        {"no panel", nullptr, 1},
        {"mission brief",
         [](game::UIManager& ui) {
             ui.ClickLevel();
             return ui.LevelCanvas.get();
         },
         0},
        {"pause",
         [](game::UIManager& ui) {
             ui.PauseBT();
             return ui.pauseCanvas.get();
         },
         0},
        {"mission complete",
         [](game::UIManager& ui) {
             ui.completedCanvas->play();
             return ui.completedCanvas.get();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        load();
        game::UIManager& ui = *game::UIManager::instance;
        GameObject* jump = GameObject::find("JumpButton");
        ASSERT_NE(jump, nullptr);
        int clicks = 0;
        jump->getComponent<engine::Button>()->addListener([&] { ++clicks; });
        const vec2 centre = rectOf("JumpButton").center();
        engine::Animation* panel = c.open ? c.open(ui) : nullptr;
        frames(40);
        if (panel) {
            ASSERT_TRUE(
                panel->gameObject().getComponent<engine::RectTransform>()->screenRect().contains(centre))
                << "the control lies under the panel";
            // Drawn after every control: the panel's backdrop comes later in the list than the jump icon.
            const auto& list = engine::Draw2D::commands();
            const auto icon = HudIcons::texture(HudIcon::Jump);
            const glm::vec4 backdrop = panel->gameObject().getComponent<engine::Image>()->colour;
            long iconAt = -1, panelAt = -1;
            for (std::size_t i = 0; i < list.size(); ++i)
                if (const auto* q = std::get_if<engine::Quad2D>(&list[i])) {
                    if (q->texture == icon) iconAt = static_cast<long>(i);
                    if (!q->texture && panelAt < 0 &&
                        glm::length(glm::vec3(q->colour) - glm::vec3(backdrop)) < 1e-3f && q->colour.a > 0.5f)
                        panelAt = static_cast<long>(i);
                }
            ASSERT_GE(iconAt, 0);
            ASSERT_GE(panelAt, 0);
            EXPECT_GT(panelAt, iconAt);
        }
        tap(centre);
        EXPECT_EQ(clicks, c.clicks);
    }
}

// Every control shows a picture painted in code over its round backing, not a word: the caption is out
// of sight, the picture covers a fair share of its square and no two controls share one.
TEST_F(PlayScreenTest, TheControlsShowTheirIcons) {
    load();
    const char* controls[] = {"PauseButton", "AmmoButton",    "PunchButton",   "KickButton",
                              "JumpButton",  "LeftGunButton", "RightGunButton"};
    std::vector<const engine::Texture*> seen;
    for (const char* name : controls) {
        SCOPED_TRACE(name);
        GameObject* o = GameObject::find(name);
        ASSERT_NE(o, nullptr);
        engine::Transform* icon = o->transform().find("Icon");
        ASSERT_NE(icon, nullptr);
        auto* image = icon->gameObject().getComponent<engine::Image>();
        ASSERT_TRUE(image && image->sprite);
        EXPECT_TRUE(image->visible());
        EXPECT_FALSE(image->raycastTarget) << "the touch goes to the control";
        const float covered = HudIcons::coverage(*image->sprite);
        EXPECT_GT(covered, 0.1f);
        EXPECT_LT(covered, 0.9f);
        if (engine::Transform* caption = o->transform().find("Label")) {
            EXPECT_FALSE(caption->gameObject().activeInHierarchy());
        }
        for (const engine::Texture* other : seen)
            EXPECT_NE(other->pixels(), image->sprite->pixels());
        seen.push_back(image->sprite.get());
        // Big enough for a thumb: at least 60 pixels across on a 1280 x 720 screen.
        EXPECT_GE(o->getComponent<engine::RectTransform>()->screenRect().width, 60.0f);
    }
    // The weapon selector shows the picture of the weapon in hand, bare fists to begin with.
    auto* fists = GameObject::find("GunIcon FISTS")->getComponent<engine::Image>();
    EXPECT_TRUE(fists->visible());
    EXPECT_EQ(fists->sprite, HudIcons::texture(HudIcon::Fists));
}

// Every picture is painted, covers part of its square (not none, not all of it) and differs from every
// other; the weapons' are twice as wide as high, for the selector's plate.
TEST(HudIconsTest, EveryIconIsItsOwnPicture) {
    std::vector<std::shared_ptr<engine::Texture>> pictures;
    for (int i = static_cast<int>(HudIcon::Fists); i <= static_cast<int>(HudIcon::Button); ++i) {
        const auto icon = static_cast<HudIcon>(i);
        SCOPED_TRACE(i);
        auto picture = HudIcons::texture(icon);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture, HudIcons::texture(icon)) << "painted once and kept";
        EXPECT_EQ(picture->height(), HudIcons::kSize);
        const bool weapon = icon <= HudIcon::MachineGun;
        EXPECT_EQ(picture->width(), weapon ? 2 * HudIcons::kSize : HudIcons::kSize);
        const float covered = HudIcons::coverage(*picture);
        EXPECT_GT(covered, 0.08f);
        EXPECT_LT(covered, weapon ? 0.99f : 0.9f);
        for (const auto& other : pictures)
            EXPECT_NE(other->pixels(), picture->pixels());
        pictures.push_back(picture);
    }
}

// With a notch and rounded corners taking the screen's edges, every control stays inside the safe
// area; `hudScale` grows or shrinks the controls with it.
TEST_F(PlayScreenTest, TheControlsKeepToTheSafeAreaAtEveryScale) {
    struct Case {
        float hudScale;
        engine::Rect safe;
    };
    const Case cases[] = {
        {1.0f, {0.0f, 0.0f, 1280.0f, 720.0f}},
        {1.0f, {60.0f, 24.0f, 1160.0f, 672.0f}},
        {1.5f, {60.0f, 24.0f, 1160.0f, 672.0f}},
        {0.5f, {0.0f, 0.0f, 1280.0f, 720.0f}},
    };
    float punchAtOne = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hudScale);
        TearDown();
        SetUp();
        platform_->services().settings.hudScale = c.hudScale;
        engine::Screen::setSafeArea(c.safe);
        load();
        for (const char* name : {"PauseButton", "AmmoButton", "PunchButton", "KickButton", "JumpButton",
                                 "LeftGunButton", "RightGunButton", "Joystick"}) {
            SCOPED_TRACE(name);
            const engine::Rect r = rectOf(name);
            EXPECT_GE(r.xMin(), c.safe.xMin() - 0.5f);
            EXPECT_GE(r.yMin(), c.safe.yMin() - 0.5f);
            EXPECT_LE(r.xMax(), c.safe.xMax() + 0.5f);
            EXPECT_LE(r.yMax(), c.safe.yMax() + 0.5f);
        }
        const float punch = rectOf("PunchButton").width;
        if (c.hudScale == 1.0f && punchAtOne == 0.0f) punchAtOne = punch;
        EXPECT_NEAR(punch, punchAtOne * c.hudScale, 0.5f);
        // A panel opened at this scale still fits the safe area.
        game::UIManager::instance->PauseBT();
        frames(40);
        const engine::Rect panel = rectOf("PausePanel");
        EXPECT_GE(panel.xMin(), c.safe.xMin() - 0.5f);
        EXPECT_LE(panel.xMax(), c.safe.xMax() + 0.5f);
        EXPECT_GE(panel.yMin(), c.safe.yMin() - 0.5f);
        EXPECT_LE(panel.yMax(), c.safe.yMax() + 0.5f);
    }
}

} // namespace
