/*
 * Runs the play scene in an engine and compares the live mission controller with the designers'
 * data, the panels' clips and the layout reader's errors. The scene tests load a scene, step a
 * fixed number of frames and then read state, mostly through UIManager::instance; kPanels lets the
 * wiring test and the sliding test walk the same panels. Order matters: input is set before the
 * frames that should react to it, and the controller is fetched again after a reload.
 * VehicleManager::driving is static and outlives a scene load, so the walking test sets it on each
 * pass. The layout errors need no scene, since that test parses text held in memory.
 */
#include "content/playarea/MissionTexts.h"
#include "content/playarea/PlayAreaHud.h"
#include "content/playarea/PlayAreaLayout.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/ChangeGun.h"
#include "game/frontend/BGSound.h"
#include "game/frontend/Fading.h"
#include "game/missions/UIManager.h"
#include "game/services/GoogleMobileAdsDemoScript.h"
#include "packages/vehicles/VehicleManager.h"
#include "platform/Platform.h"

#include "tests/content/PlayAreaFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace fs = std::filesystem;
using content::DataError;
using content::DataFile;
using content::PlayAreaHud;
using content::PlayAreaLayout;
using engine::GameObject;
using game::UIManager;

namespace {

// A fresh data folder, a fake phone and an engine per test, the play scene (or another) loaded.
class PlayAreaTest : public content_test::PlayAreaFixture {
protected:
    // Loads at once, then runs one frame, so callers see the scene after its first update. A test
    // that loads more than once must call ui() again after each load rather than keep the earlier
    // reference.
    void load(const std::string& scene) {
        engine_->loadSceneNow(scene);
        frames(1);
    }
    // The expectation only records a failure and does not stop the test, so the dereference
    // follows either way: call this only once a scene with a controller is loaded.
    UIManager& ui() {
        EXPECT_TRUE(UIManager::instance);
        return *UIManager::instance;
    }
};

// Holds a pointer to member rather than a panel, so the table can exist before any controller
// does; `u.*p.field` picks the panel from whichever controller is live.
struct PanelCase {
    engine::Ref<engine::Animation> UIManager::*field;
    const char* clip;
};
// The clip names are compared exactly, letter case included, with the name of the clip on each
// panel.
const PanelCase kPanels[] = {
    {&UIManager::pauseCanvas, "PauseOpen"},   {&UIManager::completedCanvas, "Complete"},
    {&UIManager::failedCanvas, "failed"},     {&UIManager::LevelCanvas, "Level"},
    {&UIManager::AmmoCanvas, "store"},        {&UIManager::EnergyOverCanvas, "Energy"},
    {&UIManager::TryAgainCanvas, "TryAgain"},
};

// The panel's object must carry a CanvasGroup, as the result of the lookup is used unchecked. 0 is
// a closed panel, 1 a fully open one.
float alphaOf(const engine::Animation& panel) {
    return panel.gameObject().getComponent<engine::CanvasGroup>()->alpha;
}
// Height is 0 when the panel is open and kClosedOffset when it is closed. The offset is negative,
// so a panel rises as it opens and sinks as it closes.
float heightOf(const engine::Animation& panel) {
    return panel.gameObject().getComponent<engine::RectTransform>()->anchoredPosition().y;
}

TEST_F(PlayAreaTest, LoadsUnderBothNamesWithThePlayerCameraAndController) {
    // Both spellings must build the same scene, while the active name stays exactly as it was
    // asked for. The second pass also shows that the scene can be loaded over itself.
    for (const char* name : {"Playarea", "PlayArea"}) {
        SCOPED_TRACE(name);
        load(name);
        EXPECT_EQ(engine::SceneManager::activeSceneName(), name);
        ASSERT_TRUE(UIManager::instance);
        GameObject* player = GameObject::findWithTag("Player");
        ASSERT_NE(player, nullptr);
        // Addresses are compared, so the controller must hold this very player's transform, not
        // merely one at the same place.
        EXPECT_EQ(&player->transform(), ui().player.get());
        ASSERT_TRUE(game::ChangeGun::instance);
        ASSERT_EQ(game::ChangeGun::instance->weaponGeneric.size(), 3u);
        for (auto& gun : game::ChangeGun::instance->weaponGeneric)
            EXPECT_TRUE(gun);
        GameObject* camera = GameObject::findWithTag("MainCamera");
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->name(), "Main Camera");
        EXPECT_EQ(camera, ui().cameraObject.get());
        EXPECT_NE(camera->getComponent<engine::AudioListener>(), nullptr);
        EXPECT_TRUE(game::GoogleMobileAdsDemoScript::Instance());
        // The first-run progress was written before the controller chose the level.
        EXPECT_EQ(engine::Prefs::getInt("Mission"), 1);
        EXPECT_EQ(ui().currentLevel, 1);
    }
}

TEST_F(PlayAreaTest, TheControllerHasEveryFieldTheSceneSets) {
    load("Playarea");
    UIManager& u = ui();
    for (const PanelCase& p : kPanels) {
        SCOPED_TRACE(p.clip);
        // A reference to the controller's own field, so an unset panel is caught by the next
        // assertion before anything reads through it.
        const engine::Ref<engine::Animation>& panel = u.*p.field;
        ASSERT_TRUE(panel);
        ASSERT_TRUE(panel->clip());
        EXPECT_EQ(panel->clip()->name(), p.clip);
        EXPECT_EQ(panel->clipCount(), 1u);
        EXPECT_FALSE(panel->playAutomatically);
        EXPECT_FALSE(panel->isPlaying());
        // Exact comparison is meant: a panel that has never played must rest precisely in its
        // closed pose, the same one that closing returns it to.
        EXPECT_EQ(alphaOf(*panel), 0.0f);
        EXPECT_EQ(heightOf(*panel), PlayAreaHud::kClosedOffset);
    }
    for (auto* text : {&u.timerText, &u.rewardText, &u.messageText, &u.longMessageText,
                       &u.completedRewardText, &u.targetText})
        EXPECT_TRUE(*text);
    // Two labels carry the short message; the walking test expects the same words in both.
    ASSERT_EQ(u.shortMessageText.size(), 2u);
    EXPECT_TRUE(u.shortMessageText[0] && u.shortMessageText[1]);
    ASSERT_TRUE(u.lifePlayer);
    EXPECT_EQ(u.lifePlayer->fillMethod, engine::FillMethod::Horizontal);
    ASSERT_TRUE(u.enterLevel && u.watchVideo && u.checkVehicleMiniMap && u.missionObject);
    EXPECT_FALSE(u.enterLevel->activeSelf());
    EXPECT_FALSE(u.watchVideo->activeSelf());
    EXPECT_FALSE(u.checkVehicleMiniMap->activeSelf());
    EXPECT_TRUE(u.missionObject->activeSelf());
    EXPECT_NE(u.gameObject().getComponent<game::Fading>(), nullptr);
    ASSERT_TRUE(u.gameObject().getComponent<game::Fading>()->fadeOutTexture);

    // The marker's trigger volume is on an object named "Mission".
    bool markerTrigger = false;
    // The trigger may sit on a child of the marker, so the whole subtree is searched and one match
    // is enough.
    for (auto* c : u.missionObject->getComponentsInChildren<engine::Collider>())
        markerTrigger |= c->isTrigger() && c->gameObject().name() == "Mission";
    EXPECT_TRUE(markerTrigger);

    // Places and words from the designers' files.
    const PlayAreaLayout layout = PlayAreaLayout::load();
    EXPECT_EQ(u.missionPosition.size(), 20u);
    EXPECT_EQ(u.missionPosition, layout.missionPosition);
    // Levels count from 1 and positions from 0: a first run starts at level 1, so the marker
    // stands at entry 0.
    EXPECT_EQ(u.missionObject->transform().position(), layout.missionPosition[0]);
    ASSERT_EQ(u.randomPlayerPositions.size(), layout.randomPlayerPositions.size());
    for (auto& pose : u.randomPlayerPositions)
        EXPECT_TRUE(pose);
    const content::MissionTexts texts = content::MissionTexts::load();
    EXPECT_EQ(u.defaultMsg, texts.defaultMsg);
    EXPECT_EQ(u.shortMessage, texts.shortMessage);
    EXPECT_EQ(u.longMessage, texts.longMessage);
    EXPECT_EQ(u.msgLevel, texts.msgLevel);
    // The comparisons above would also pass if both sides were empty; the size and the literal
    // text rule that out.
    ASSERT_EQ(u.shortMessage.size(), 20u);
    EXPECT_EQ(u.shortMessage[0], "Street chaos");
    EXPECT_EQ(u.messageText->text, texts.defaultMsg);

    // Every template the controller may create is registered.
    for (auto* vehicle : {&u.level_2_car, &u.level_4_car, &u.level_7_car, &u.level_11_bike})
        EXPECT_TRUE(*vehicle && engine::Templates::exists(vehicle->name)) << vehicle->name;
    ASSERT_EQ(u.level_CheckpointTemplates.size(), 13u);
    for (auto& t : u.level_CheckpointTemplates)
        EXPECT_TRUE(engine::Templates::exists(t.name)) << t.name;

    // Buttons call the controller (or, the weapon controls, the player) by name, and each can be
    // pressed by its own unique name.
    std::set<std::string> names;
    int buttons = 0;
    GameObject* player = GameObject::findWithTag("Player");
    for (auto* b : engine_->findObjectsOfType<engine::Button>()) {
        ++buttons;
        // `insert` gives false in `.second` for a name already in the set, so a second button of
        // the same name fails here and is reported by name.
        EXPECT_TRUE(names.insert(b->gameObject().name()).second) << b->gameObject().name();
        ASSERT_GE(b->onClick.size(), 1u);
        for (const auto& binding : b->onClick) {
            // The target is compared by address, so a binding whose target is gone, or is some
            // other object, fails.
            const GameObject* target = binding.target.get();
            EXPECT_TRUE(target == &u.gameObject() || target == player) << b->gameObject().name();
        }
    }
    EXPECT_GE(buttons, 15); // the prompt's and the video's buttons are hidden for now
}

TEST_F(PlayAreaTest, LayoutErrorsNameTheFileAndTheField) {
    // Builds a JSON list of n positions, with `odd` in place of the entry at index 4. It needs n
    // above 4 to appear at all: positions(20, "[1, 2]") still has 20 entries, so the count passes
    // and the error must name missionPosition[4].
    auto positions = [](int n, const std::string& odd = "") {
        std::string s = "[";
        for (int i = 0; i < n; ++i)
            s += (i ? "," : "") + (i == 4 && !odd.empty() ? odd : std::string("[1, -100, 2]"));
        return s + "]";
    };
    const std::string spawn = R"([{"position": [0, -100, 0], "rotation": [0, 0, 0]}])";
    struct Case {
        std::string text;
        const char* message;
    };
    // Apart from the first text, which is not JSON at all, each case spoils one thing and keeps
    // the rest valid, so the expected message cannot be hidden by another error.
    const Case cases[] = {
        {"{", "playarea.json: not valid JSON"},
        {R"({"randomPlayerPositions": )" + spawn + "}", "playarea.json: missionPosition: missing"},
        {R"({"missionPosition": )" + positions(19) + R"(, "randomPlayerPositions": )" + spawn + "}",
         "playarea.json: missionPosition: expected 20 positions, found 19"},
        {R"({"missionPosition": )" + positions(20, "[1, 2]") + R"(, "randomPlayerPositions": )" + spawn + "}",
         "playarea.json: missionPosition[4]: expected [x, y, z]"},
        {R"({"missionPosition": )" + positions(20, R"([1, "up", 2])") + R"(, "randomPlayerPositions": )" +
             spawn + "}",
         "playarea.json: missionPosition[4][1]: expected a number, found a string"},
        {R"({"missionPosition": )" + positions(20) + R"(, "randomPlayerPositions": []})",
         "playarea.json: randomPlayerPositions: expected at least one spawn pose"},
        {R"({"missionPosition": )" + positions(20) +
             R"(, "randomPlayerPositions": [{"position": [0, 0, 0]}]})",
         "playarea.json: randomPlayerPositions[0].rotation: missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            PlayAreaLayout::read(DataFile("playarea.json", c.text));
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const DataError& e) {
            // A substring match, so the message may carry further detail around the file, field
            // and reason.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // The same building blocks with nothing spoiled must parse, which shows that the errors above
    // come from the spoiled part and not from the helpers.
    const PlayAreaLayout good =
        PlayAreaLayout::read(DataFile("playarea.json", R"({"missionPosition": )" + positions(20) +
                                                           R"(, "randomPlayerPositions": )" + spawn + "}"));
    EXPECT_EQ(good.missionPosition.size(), 20u);
    EXPECT_EQ(good.missionPosition[19], glm::vec3(1, -100, 2));
}

// The walker is driven by the stick into the marker's trigger, as a player would walk in.
TEST_F(PlayAreaTest, WalkingOntoTheMarkerOnFootShowsThePromptAndLeavingHidesIt) {
    for (bool driving : {false, true}) {
        SCOPED_TRACE(driving ? "in a vehicle" : "on foot");
        load("Playarea");
        // Set after the load, so that building the scene cannot overwrite it, and before the walk
        // that brings the player to the trigger.
        packages::VehicleManager::driving = driving;
        UIManager& u = ui();
        const glm::vec3 marker = u.missionObject->transform().position();
        engine::Transform& player = *u.player;
        // Starts 8 units short of the marker along z, outside the trigger, so the prompt can only
        // come from walking in.
        player.setPosition(marker + glm::vec3(0.0f, 0.0f, -8.0f));
        frames(60); // the camera settles behind, so "forward" is the marker's way

        ASSERT_FALSE(u.enterLevel->activeSelf());

        engine::InputFeed::axis("Vertical", 1.0f);
        int walked = 0;
        // Stops as soon as the player's z reaches the marker's. The limit of 180 frames keeps a
        // blocked walker from looping for ever; using it up fails the check below.
        while (walked < 180 && player.position().z < marker.z) {
            frames(1);
            ++walked;
        }
        engine::InputFeed::axis("Vertical", 0.0f);
        frames(2);
        EXPECT_LT(walked, 180) << "the walker never reached the marker";
        // The same walk must show the prompt on foot and keep it hidden in a vehicle.
        EXPECT_EQ(u.enterLevel->activeSelf(), !driving);
        if (!driving) {
            EXPECT_EQ(u.shortMessageText[0]->text, "Street chaos");
            EXPECT_EQ(u.shortMessageText[1]->text, "Street chaos");
        }

        // Leaving always hides it.
        packages::VehicleManager::driving = false;
        // A jump of 20 units sideways takes the player out of the trigger without depending on the
        // camera's direction, as the stick would.
        player.setPosition(marker + glm::vec3(20.0f, 0.0f, 0.0f));
        frames(5);
        EXPECT_FALSE(u.enterLevel->activeSelf());
    }
    packages::VehicleManager::driving = false;
}

TEST_F(PlayAreaTest, EachPanelSlidesInByItsClipAndBackOut) {
    load("Playarea");
    for (const PanelCase& p : kPanels) {
        SCOPED_TRACE(p.clip);
        engine::Animation& panel = *(ui().*p.field);
        auto& group = *panel.gameObject().getComponent<engine::CanvasGroup>();
        // Opened directly through the controller's static call, so panels with no button within
        // reach are covered too.
        UIManager::openPanel(&panel);
        frames(3);
        // Three frames in, the clip must be under way but not done: strictly between the two ends,
        // which a panel that snapped open would fail.
        EXPECT_GT(alphaOf(panel), 0.0f);
        EXPECT_LT(alphaOf(panel), 1.0f);
        EXPECT_GT(heightOf(panel), PlayAreaHud::kClosedOffset);
        frames(30);
        // After 33 frames the clip is over and must have landed exactly on its last values, with
        // no rounding left over.
        EXPECT_EQ(alphaOf(panel), 1.0f);
        EXPECT_EQ(heightOf(panel), 0.0f);
        EXPECT_TRUE(group.interactable);

        // Closing starts from the fully open pose and also leaves the panel shut before the next
        // one is tried.
        UIManager::closePanel(&panel);
        frames(3);
        EXPECT_LT(alphaOf(panel), 1.0f);
        EXPECT_LT(heightOf(panel), 0.0f);
        frames(30);
        EXPECT_EQ(alphaOf(panel), 0.0f);
        EXPECT_EQ(heightOf(panel), PlayAreaHud::kClosedOffset);
        // A closed panel must stop taking presses as well as fade, or its unseen buttons could
        // still be worked.
        EXPECT_FALSE(group.interactable);
        EXPECT_FALSE(panel.isPlaying());
    }
}

TEST_F(PlayAreaTest, SplashPlaysIntoThePlaySceneAndHomeComesBackWithOneSoundObject) {
    load("Splash");
    // This pointer and `service` are kept across the scene changes on purpose: the later
    // comparisons by address prove that the objects survived rather than being built again.
    GameObject* sound = GameObject::find("ForSound");
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(game::BGSound::Instance());
    EXPECT_TRUE(game::BGSound::Instance()->BG_Sound && game::BGSound::Instance()->BT_Sound);
    EXPECT_TRUE(game::BGSound::Instance()->BG_Sound->isPlaying());
    EXPECT_NE(sound->getComponent<engine::AudioListener>(), nullptr);
    game::GoogleMobileAdsDemoScript* service = game::GoogleMobileAdsDemoScript::Instance();
    ASSERT_NE(service, nullptr);

    GameObject* play = GameObject::find("PlayButton");
    ASSERT_NE(play, nullptr);
    // `click` reports whether the press was accepted, so a hidden or disabled button fails here
    // and not at the scene check.
    EXPECT_TRUE(play->getComponent<engine::Button>()->click());
    frames(2);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Loading");
    // The loading scene waits a second and a half, then builds the play scene over a few frames.
    for (int i = 0; i < 300 && engine::SceneManager::activeSceneName() != "Playarea"; ++i)
        frames(1);
    frames(1);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Playarea");
    ASSERT_TRUE(UIManager::instance);
    // The same sound object and service live on; the play scene's own service copy removed itself.
    EXPECT_EQ(GameObject::find("ForSound"), sound);
    EXPECT_EQ(game::GoogleMobileAdsDemoScript::Instance(), service);
    // Counting as well as comparing addresses catches a duplicate that lives on beside the
    // original.
    EXPECT_EQ(engine_->findObjectsOfType<game::GoogleMobileAdsDemoScript>().size(), 1u);
    // One listener: the camera took it from the sound object.
    EXPECT_EQ(sound->getComponent<engine::AudioListener>(), nullptr);
    EXPECT_EQ(engine_->findObjectsOfType<engine::AudioListener>().size(), 1u);

    ASSERT_NE(GameObject::find("PauseButton"), nullptr);
    EXPECT_TRUE(GameObject::find("PauseButton")->getComponent<engine::Button>()->click());
    // Gives the pause panel time to finish sliding in, since its home button refuses a press while
    // the panel is closed.
    frames(30);
    GameObject* home = GameObject::find("PauseHomeButton");
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->getComponent<engine::Button>()->click());
    frames(2);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Splash");
    // Going home from a paused game must leave time running at normal speed, as the time scale is
    // global and would carry over into the splash scene.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(engine_->findObjectsOfType<game::BGSound>().size(), 1u);
    // The play camera went with its scene, so the listener must be back on the surviving sound
    // object, and there must still be just one.
    EXPECT_NE(sound->getComponent<engine::AudioListener>(), nullptr);
    EXPECT_EQ(engine_->findObjectsOfType<engine::AudioListener>().size(), 1u);
}

} // namespace
