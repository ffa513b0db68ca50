// The three return buttons of the result panels and the routines that bring the player back to free
// roam under the fade.
#include "MissionWorld.h"

#include <gtest/gtest.h>

using engine::Prefs;
using engine::Random;
using engine::Time;
using missiontest::MissionWorld;
using missiontest::PlatformAndStore;

namespace {

// Each test brings a mission world to a result or a loss of life, presses a return button and
// steps game time around the moments when the routine acts. ResultWorld does the common setup, and
// the parameterised test runs one script for all three buttons: what changes at the press, what
// must still hold just before 1 s, and what has changed at 1 s. The separate tests cover driving,
// a second press, failing again, the mission chain and the vehicle markers. Random draws are
// queued ahead of the step that uses them, so the order of the setup matters.
enum class Button { Next, Retry, RetryFailed };

struct ReturnCase {
    const char* name;
    Button button;
    int offeredAfter; // the level on the marker afterwards (the mission played is 3)
    // When false, life must stay at the 0.6 that ResultWorld left, not merely differ from full.
    bool restoresLife;
};

// Level 3 played to its result (success, or failure for the failed panel's button), frozen behind
// the panel; the player at spawn pose 0, the next draw of a pose queued to 2.
struct ResultWorld {
    // Declared before the world, so the platform and the store are there before it is built and
    // are destroyed after it.
    PlatformAndStore platform;
    std::unique_ptr<MissionWorld> world;
    engine::Animation* panel = nullptr;

    explicit ResultWorld(Button button) {
        Prefs::setInt("Mission", 3);
        // The arguments are the range of the draw and the value it is to give. It is queued before
        // the world is built so that the player starts at pose 0.
        Random::queueNext(0, missiontest::kSpawnPoses - 1, 0);
        world = std::make_unique<MissionWorld>();
        world->frame();
        world->ui->EnterLevel();
        // This gun and the counters below get values other than zero so that the later checks for
        // zero prove a reset.
        world->guns->currentGun = 3;
        world->ui->citizenDead = 4;
        world->ui->totalMoneyEarned = 9;
        world->ui->totalBulletsEarned = 9;
        world->ui->totalKM = 1.5f;
        world->ui->totalsmash = 2;
        world->targetText->gameObject().setActive(true);
        world->run(2.0f);
        // An empty timer is the only difference between the two outcomes: with it CompletedOrNot
        // settles on failure, otherwise on success.
        if (button == Button::RetryFailed) world->ui->timerCounter = 0.0f;
        world->ui->CompletedOrNot();
        panel = button == Button::RetryFailed ? world->failed : world->completed;
        // Neither empty nor full, so a button that restores life can be told from one that leaves
        // it alone.
        world->ui->amountLife = 0.6f;
        // Gives the panel time to open and the game to freeze; the parameterised test asserts both
        // before it presses anything.
        world->run(1.0f);
        // Queued only now, after the starting pose has been drawn, so that this value goes to the
        // return. Pose 2 differs from pose 0, which makes the move visible.
        Random::queueNext(0, missiontest::kSpawnPoses - 1, 2);
    }
    MissionWorld* operator->() { return world.get(); }

    void press(Button b) {
        switch (b) {
        case Button::Next:
            world->ui->NextClick();
            break;
        case Button::Retry:
            world->ui->RetryClick();
            break;
        case Button::RetryFailed:
            world->ui->RetryFailedClick();
            break;
        }
    }
};

class ReturnRoutine : public testing::TestWithParam<ReturnCase> {};

TEST_P(ReturnRoutine, ClosesThePanelAfterASecondAndPutsThePlayerBackInFreeRoam) {
    const ReturnCase& c = GetParam();
    ResultWorld world(c.button);
    ASSERT_EQ(Time::timeScale(), 0.0f);
    ASSERT_TRUE(missiontest::panelOpen(world.panel));
    platform::MemoryAnalytics& analytics = *world.platform.analytics;
    // Drops what the mission itself recorded, leaving only the records made by the button.
    analytics.records.clear();

    world.press(c.button);
    // No frame has run since the press, so everything from here to the next run is done by the
    // click itself and not by the routine.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(world->fader->fadeDir, 1.0f);
    EXPECT_TRUE(world->ui->gameOver);
    EXPECT_EQ(world->ui->citizenDead, 0);
    EXPECT_EQ(world->ui->totalMoneyEarned, 0);
    EXPECT_EQ(world->ui->totalBulletsEarned, 0);
    EXPECT_EQ(world->ui->totalKM, 0.0f);
    EXPECT_EQ(world->ui->totalsmash, 0);
    EXPECT_EQ(world->ui->amountLife, c.restoresLife ? 1.0f : 0.6f);
    if (c.restoresLife) {
        EXPECT_EQ(world->lifeBar->fillAmount(), 1.0f) << "at once";
    }
    EXPECT_EQ(world->ui->currentLevel, c.offeredAfter);
    EXPECT_EQ(Prefs::getInt("Level"), c.offeredAfter);
    if (c.button == Button::Next) {
        using R = platform::AnalyticsRecord;
        // The event carries the level now offered, 4, not the level 3 just played. Neither retry
        // button records anything.
        EXPECT_EQ(analytics.records, (std::vector<R>{{R::Kind::Event, "Mission", {{"4", "Level"}}}}));
    } else {
        EXPECT_TRUE(analytics.records.empty());
    }
    EXPECT_TRUE(world->ui->onMission);

    // Stops one frame short: 0.98 s and the 0.02 s frame below make the full second. Until then
    // the panel stays open, the marker hidden and the player at pose 0.
    world->run(0.98f);
    EXPECT_TRUE(world->ui->onMission);
    EXPECT_TRUE(missiontest::panelOpen(world.panel));
    EXPECT_FALSE(world->marker->activeSelf());
    EXPECT_EQ(world->player->position(), missiontest::spawnPositionOf(0));

    world->frame(); // 1 s
    EXPECT_FALSE(world->ui->onMission);
    EXPECT_FALSE(world->ui->energyOver);
    // The tolerance allows for a countdown that has already run for a frame since the refill.
    EXPECT_NEAR(world->ui->timerCounter, 240.0f, 0.05f);
    EXPECT_TRUE(world->marker->activeSelf());
    EXPECT_EQ(world->marker->transform().position(), missiontest::missionPositionOf(c.offeredAfter));
    EXPECT_EQ(world->messageText->text, missiontest::kDefaultMsg);
    EXPECT_FALSE(world->timerText->gameObject().activeSelf());
    EXPECT_FALSE(world->targetText->gameObject().activeSelf());
    EXPECT_EQ(world->player->position(), missiontest::spawnPositionOf(2));
    EXPECT_NEAR(world->player->eulerAngles().y, missiontest::spawnYawOf(2), 1e-3f);
    EXPECT_EQ(world->guns->currentGun, 0);
    EXPECT_EQ(world->guns->lastGun, 0) << "bare hands shown";
    // The fade direction turns only in the frame that moves the player, so the jump is made while
    // the fade is still on.
    EXPECT_EQ(world->fader->fadeDir, -1.0f);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);

    world->run(0.5f);
    EXPECT_TRUE(missiontest::panelClosed(world.panel));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_LT(world->ui->timerCounter, 240.0f) << "the energy countdown runs again";
}

// The success at 3 has already moved the mission on, so Next offers 4. Both retries offer 3, and
// they alone refill the life.
INSTANTIATE_TEST_SUITE_P(Missions, ReturnRoutine,
                         testing::Values(ReturnCase{"Next", Button::Next, 4, false},
                                         ReturnCase{"Retry", Button::Retry, 3, true},
                                         ReturnCase{"RetryFailed", Button::RetryFailed, 3, true}),
                         [](const testing::TestParamInfo<ReturnCase>& info) {
                             // The name becomes the last part of the test's name; GoogleTest
                             // requires it to be unique and free of spaces.
                             return std::string(info.param.name);
                         });

TEST(ReturnRoutines, WhileThePlayerDrivesTheyGetHimOutAndTakeThreeSeconds) {
    ResultWorld world(Button::Next);
    world->vehicleCamera->setEnabled(true);
    // A static flag that outlives the world, which is why the test clears it again at its end.
    packages::VehicleManager::driving = true;
    world->vehicles->isCarDrive = true;
    world->ui->NextClick();
    world->run(1.0f);
    EXPECT_FALSE(packages::VehicleManager::driving) << "the get-out was asked";
    EXPECT_GT(world->vehicles->drivingTimer, 2.9f);
    EXPECT_FALSE(world->vehicles->isCarDrive);
    // The routine works in two stages here: after 1 s the mission is over and the marker is back,
    // but the player has not moved and the fade has not turned. Both wait for the third second.
    EXPECT_FALSE(world->ui->onMission);
    EXPECT_TRUE(world->marker->activeSelf());
    EXPECT_EQ(world->player->position(), missiontest::spawnPositionOf(0));
    EXPECT_EQ(world->fader->fadeDir, 1.0f);

    // 1 s and 1.98 s make 2.98 s, one frame before the move.
    world->run(1.98f);
    EXPECT_EQ(world->player->position(), missiontest::spawnPositionOf(0));
    EXPECT_EQ(world->fader->fadeDir, 1.0f);
    world->frame(); // 3 s
    EXPECT_EQ(world->player->position(), missiontest::spawnPositionOf(2));
    EXPECT_EQ(world->fader->fadeDir, -1.0f);
    EXPECT_EQ(world->guns->currentGun, 0);
    packages::VehicleManager::driving = false;
}

TEST(ReturnRoutines, ASecondPressIsCutOffWhenTheFirstRoutineEnds) {
    ResultWorld world(Button::Next);
    world->ui->NextClick();
    world->run(0.5f);
    // Pressed at 0.5 s, this second routine would finish at 1.5 s if it were left to run.
    world->ui->NextClick();
    world->run(0.52f); // the first routine has ended
    ASSERT_FALSE(world->ui->onMission);
    ASSERT_EQ(world->player->position(), missiontest::spawnPositionOf(2));

    // What the second routine would redo at 1.5 s.
    world->player->setPosition(glm::vec3(-1.0f));
    world->marker->setActive(false);
    world->fader->fadeDir = 1.0f;
    world->ui->onMission = true;
    // Runs from 1.02 s to 2.52 s, well past 1.5 s. The values set by hand above must survive,
    // since a living second routine would overwrite them.
    world->run(1.5f);
    EXPECT_EQ(world->player->position(), glm::vec3(-1.0f));
    EXPECT_FALSE(world->marker->activeSelf());
    EXPECT_EQ(world->fader->fadeDir, 1.0f);
    EXPECT_TRUE(world->ui->onMission);
}

TEST(ReturnRoutines, RunningOutOfLifeAgainAfterARetryOpensTheFailedPanelAgain) {
    PlatformAndStore platform;
    Prefs::setInt("Mission", 3);
    MissionWorld world;
    world.frame();
    world.ui->EnterLevel();
    world.ui->LifeLoss(100.0f);
    world.run(2.0f);
    ASSERT_TRUE(world.watchVideo->activeSelf());
    ASSERT_EQ(Time::timeScale(), 0.0f);

    world.ui->RetryFailedClick();
    EXPECT_FALSE(world.watchVideo->activeSelf());
    world.run(1.5f);
    ASSERT_TRUE(missiontest::panelClosed(world.failed));
    EXPECT_FALSE(world.ui->onMission);

    // This time no level has been entered, so the failed panel must open from free roam as well.
    // The checks follow its stages: the video offer by 1 s, the panel by 1.5 s, the freeze by 2 s.
    world.ui->LifeLoss(100.0f);
    world.run(1.0f);
    EXPECT_TRUE(world.watchVideo->activeSelf());
    world.run(0.5f);
    EXPECT_TRUE(missiontest::panelOpen(world.failed));
    world.run(0.5f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST(ReturnRoutines, RetryAfterASuccessOffersTheSameLevelAndSucceedingAgainMovesTheChainOnAgain) {
    ResultWorld world(Button::Retry);
    ASSERT_EQ(Prefs::getInt("Mission"), 4);
    world->ui->RetryClick();
    world->run(1.5f);
    world->ui->EnterLevel();
    EXPECT_EQ(world->ui->currentLevel, 3);
    world->ui->CompletedOrNot();
    // The stored mission goes up by one for each success, from 4 to 5, whatever level was
    // replayed; setting it to the level played plus one would have left it at 4.
    EXPECT_EQ(Prefs::getInt("Mission"), 5);
}

TEST(ReturnRoutines, NextAfterTheTwentiethOffersARandomLevelAndReportsIt) {
    PlatformAndStore platform;
    Prefs::setInt("Mission", 20);
    MissionWorld world;
    world.frame();
    world.ui->EnterLevel();
    world.ui->citizenDead = 20;
    world.ui->CompletedOrNot();
    ASSERT_EQ(Prefs::getInt("Mission"), 21);
    platform.analytics->records.clear();
    // Past the twentieth mission the level is drawn from 1 to 20; the queued 8 makes the draw
    // predictable, and both preferences and the event must carry it.
    Random::queueNext(1, 20, 8);
    world.ui->NextClick();
    EXPECT_EQ(Prefs::getInt("Level"), 8);
    EXPECT_EQ(Prefs::getInt("RandomLevel"), 8);
    using R = platform::AnalyticsRecord;
    EXPECT_EQ(platform.analytics->records, (std::vector<R>{{R::Kind::Event, "Mission", {{"8", "Level"}}}}));
}

TEST(ReturnRoutines, NextHidesTheVehicleMarkers) {
    ResultWorld world(Button::Next);
    // Switched on by hand so that the hiding can be seen; no frame runs after the click, so the
    // click itself must do it.
    world->vehicleMarkers->setActive(true);
    world->ui->NextClick();
    EXPECT_FALSE(world->vehicleMarkers->activeSelf());
}

} // namespace
