// The mission controller in free roam: which level it offers, how the countdowns show, the energy
// freeze, running out of life and paying life back, and the pause panel.
#include "MissionWorld.h"

#include <gtest/gtest.h>

#include <optional>

using engine::Prefs;
using engine::Random;
using engine::Time;
using missiontest::MissionWorld;
using missiontest::PlatformAndStore;

namespace {

// One row of the level choice table. The first fields set up the stored state before the world is
// built, and the last two say what must be offered and stored afterwards.
struct LevelChoiceCase {
    const char* name;
    int mission;
    int previousRandom; // 0: never written
    bool akOwned, machineGunOwned;
    // Left empty in the rows where the chain decides the level, so no draw is queued for them.
    std::optional<int> draw; // the queued draw from 1 to 20
    int offered;
    int randomAfter; // "RandomLevel" afterwards; 0 when it must stay unwritten
};

class LevelChoice : public testing::TestWithParam<LevelChoiceCase> {};

// Builds the stored state, then the world, and checks the choice without running a frame.
// Everything the choice depends on, including the queued draw, must therefore be in place before
// MissionWorld is constructed.
TEST_P(LevelChoice, OffersTheChainOrARandomLevelAndSavesIt) {
    const LevelChoiceCase& c = GetParam();
    PlatformAndStore platform;
    Prefs::setInt("Mission", c.mission);
    if (c.previousRandom) Prefs::setInt("RandomLevel", c.previousRandom);
    if (c.akOwned) Prefs::setInt("AK_47_PURCHASE", 1);
    if (c.machineGunOwned) Prefs::setInt("SINGLE_MACHINEGUN_PURCHASE", 1);
    if (c.draw) Random::queueNext(1, 20, *c.draw);

    MissionWorld world;
    EXPECT_EQ(world.ui->currentLevel, c.offered);
    EXPECT_EQ(Prefs::getInt("Level"), c.offered);
    // For missions 1 to 20 the random memory is left alone: an earlier 4 is still 4 in
    // ChainKeepsOldRandom, and a key that was absent stays absent.
    if (c.randomAfter) {
        EXPECT_EQ(Prefs::getInt("RandomLevel"), c.randomAfter);
    } else {
        EXPECT_FALSE(Prefs::hasKey("RandomLevel"));
    }
    // The marker stands at the offered level's place from the first frame.
    world.frame();
    EXPECT_TRUE(world.marker->activeSelf());
    EXPECT_EQ(world.marker->transform().position(), missiontest::missionPositionOf(c.offered));
}

// Up to mission 20 the mission number is the level; from 21 on a draw decides. A draw equal to the
// previous random level moves on by one, with 20 wrapping to 1. Only then are weapon levels
// replaced: 13 without the machine gun becomes 14, and 15 without the AK becomes 16. So a repeated
// 12 goes 12, 13, 14. The repeat check is not made again after a replacement, so a drawn 15 may
// give 16 even when 16 was the previous level.
INSTANTIATE_TEST_SUITE_P(
    Missions, LevelChoice,
    testing::Values(LevelChoiceCase{"FirstMission", 1, 0, false, false, std::nullopt, 1, 0},
                    LevelChoiceCase{"ChainKeepsOldRandom", 7, 4, false, false, std::nullopt, 7, 4},
                    LevelChoiceCase{"LastOfTheChain", 20, 0, false, false, std::nullopt, 20, 0},
                    LevelChoiceCase{"RandomDraw", 21, 0, false, false, 9, 9, 9},
                    LevelChoiceCase{"RepeatWrapsTwentyToOne", 25, 20, false, false, 20, 1, 1},
                    LevelChoiceCase{"RepeatMovesOn", 25, 6, false, false, 6, 7, 7},
                    LevelChoiceCase{"FifteenWithoutAk", 25, 3, false, false, 15, 16, 16},
                    LevelChoiceCase{"FifteenWithAk", 25, 3, true, false, 15, 15, 15},
                    LevelChoiceCase{"RepeatTwelveBecomesThirteenThenFourteen", 25, 12, false, false, 12, 14,
                                    14},
                    LevelChoiceCase{"RepeatTwelveWithMachineGun", 25, 12, false, true, 12, 13, 13},
                    LevelChoiceCase{"RepeatFourteenToFifteenToSixteen", 30, 14, false, false, 14, 16, 16},
                    LevelChoiceCase{"SubstituteMayEqualThePrevious", 40, 16, false, false, 15, 16, 16}),
    [](const testing::TestParamInfo<LevelChoiceCase>& info) { return std::string(info.param.name); });

TEST(Missions, OpeningThePlaySceneReportsTheScreenAndTheLevelWhenTheServiceExists) {
    PlatformAndStore platform;
    Prefs::setInt("FirstTime", 1);
    Prefs::setInt("Mission", 6);
    MissionWorld menu;
    EXPECT_TRUE(platform.analytics->records.empty()) << "no service, no analytics";

    // The first world was built without this object and recorded nothing, so its presence is what
    // switches the reports on.
    engine::GameObject::create("Service")->addComponent<game::GoogleMobileAdsDemoScript>();
    // Drops whatever adding the component may have recorded, so the comparison below sees the
    // second world alone.
    platform.analytics->records.clear();
    MissionWorld play; // a play scene opened while the service lives
    using R = platform::AnalyticsRecord;
    // The whole list is compared, so the screen must come before the event and an additional
    // record fails the test. Mission 6 is within the chain, so the level reported is 6 as well.
    const std::vector<R> expected = {{R::Kind::Screen, "PlayArea", {}},
                                     {R::Kind::Event, "Mission", {{"6", "Level"}}}};
    EXPECT_EQ(platform.analytics->records, expected);
}

// A remaining time with its label and its split. The trailing underscore keeps the expected
// seconds field apart from the input.
struct ClockCase {
    float seconds;
    const char* shown;
    int minutes, seconds_;
};

class CountdownDisplay : public testing::TestWithParam<ClockCase> {};

TEST_P(CountdownDisplay, ShowsMinutesAndSecondsWithTwoDigits) {
    PlatformAndStore platform;
    MissionWorld world;
    Time::setTimeScale(0.0f);
    world.frame(); // a frame of no game time, so the display step itself takes nothing off
    // Set after the frame, so that nothing the frame does to the countdown can alter the value
    // under test.
    world.ui->timerCounter = GetParam().seconds;
    world.ui->TimerDisplay();
    EXPECT_EQ(world.timerText->text, GetParam().shown);
    EXPECT_EQ(world.ui->Minutes, GetParam().minutes);
    EXPECT_EQ(world.ui->Seconds, GetParam().seconds_);
}

// The time is rounded before it is split, so 59.9996 carries into a full minute instead of showing
// 60 seconds. Smaller fractions drop away: 61.4 gives 1 and 1. Whole hours are left out of both
// label and fields, so 3661 s, which is 61 minutes and 1 second, shows as 01:01.
INSTANTIATE_TEST_SUITE_P(Missions, CountdownDisplay,
                         testing::Values(ClockCase{240.0f, "04:00", 4, 0}, ClockCase{61.4f, "01:01", 1, 1},
                                         ClockCase{9.2f, "00:09", 0, 9}, ClockCase{0.4f, "00:00", 0, 0},
                                         ClockCase{59.9996f, "01:00", 1, 0},
                                         ClockCase{3661.0f, "01:01", 1, 1}));

TEST(Missions, AMissionCountdownRunsDownOnTheLabel) {
    PlatformAndStore platform;
    Prefs::setInt("Mission", 1);
    MissionWorld world;
    world.frame();
    world.ui->EnterLevel(); // level 1, 150 s
    // Twelve steps of 0.125 s take exactly 1.5 s from 150, leaving 148.5. That is 2 minutes and
    // 28.5 seconds, and the label drops the half.
    world.run(1.5f, 0.125f);
    EXPECT_TRUE(world.timerText->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(world.ui->timerCounter, 148.5f);
    EXPECT_EQ(world.timerText->text, "02:28");
}

TEST(Missions, EnergyRunsOutAfterFourMinutesAndFreezesTheWorldASecondLater) {
    PlatformAndStore platform;
    MissionWorld world;
    constexpr float dt = 0.125f; // exact in binary, so the countdown lands on 0
    // 240 s is 1920 steps of 0.125 s, so 1919 steps leave exactly one step on the countdown.
    for (int i = 0; i < 1919; ++i)
        world.frame(dt);
    EXPECT_FALSE(world.ui->energyOver);
    EXPECT_FLOAT_EQ(world.ui->timerCounter, 0.125f);
    EXPECT_TRUE(missiontest::panelClosed(world.energy));
    EXPECT_FALSE(world.timerText->gameObject().activeSelf()) << "the energy countdown stays hidden";

    world.frame(dt); // 240 s
    EXPECT_TRUE(world.ui->energyOver);
    // Sound stops in the same frame as the energy runs out, while game time keeps running for one
    // more second.
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    for (int i = 0; i < 7; ++i)
        world.frame(dt);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "240.875 s";
    EXPECT_TRUE(missiontest::panelOpen(world.energy));
    // The eighth step after running out completes the second, and the freeze comes with it.
    world.frame(dt); // 241 s
    EXPECT_EQ(Time::timeScale(), 0.0f);

    const float stopped = world.ui->timerCounter;
    world.run(5.0f);
    EXPECT_EQ(world.ui->timerCounter, stopped) << "the countdown stays stopped";
    EXPECT_EQ(Time::timeScale(), 0.0f);

    // Paying energy back refills the countdown to 240 s and restores time and sound at once. Only
    // the panel needs further frames to close.
    world.ui->RewardEnergy();
    EXPECT_FALSE(world.ui->energyOver);
    EXPECT_EQ(world.ui->timerCounter, 240.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    world.run(1.0f);
    EXPECT_TRUE(missiontest::panelClosed(world.energy));
    EXPECT_NEAR(world.ui->timerCounter, 239.0f, 1e-3f);
}

// The freeze is due 1 s after EnergyOver. The reward comes at 0.5 s, and the checks at 0.98 s and
// 1.02 s bracket the moment. This differs from the pause, whose pending freeze is cancelled by
// resuming.
TEST(Missions, TheEnergyFreezeStillFiresWhenTheVideoPaidBeforeIt) {
    PlatformAndStore platform;
    MissionWorld world;
    world.frame();
    world.ui->EnergyOver();
    world.run(0.5f);
    world.ui->RewardEnergy();
    world.run(0.48f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    world.run(0.04f);
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the scheduled freeze is not called off by the panel closing";
}

// Drains the bar after a fatal hit; returns the frames it took until the failed panel was asked open.
int drainUntilWatchVideo(MissionWorld& world, int maxFrames = 200) {
    for (int i = 1; i <= maxFrames; ++i) {
        world.frame();
        if (world.watchVideo->activeSelf()) return i;
    }
    // Counting starts at 1, so callers can tell a timeout from success by asking for more than 0.
    return -1;
}

TEST(Missions, LifeOutOpensTheFailedPanelOnceTheBarHasDrainedAndFreezesASecondLater) {
    PlatformAndStore platform;
    MissionWorld world;
    world.frame();
    // Damage is in hundredths of a full life of 1, so 60 and 40 together empty it. The life value
    // drops at once, while the bar follows frame by frame.
    world.ui->LifeLoss(60.0f);
    world.ui->LifeLoss(40.0f);
    EXPECT_NEAR(world.ui->amountLife, 0.0f, 1e-6f);
    world.frame();
    EXPECT_FALSE(world.watchVideo->activeSelf()) << "the bar has not drained yet";
    EXPECT_NEAR(world.lifeBar->fillAmount(), 0.9f, 1e-4f);

    const int frames = drainUntilWatchVideo(world);
    // The first frame took the bar from 1 to 0.9. A steady fall of 0.1 would need only nine more
    // frames, so this bound demands a slower drain.
    ASSERT_GT(frames, 10);
    EXPECT_LE(world.lifeBar->fillAmount(), 0.01f);
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    // gameOver is true outside a mission and false while one is under way, so running out of life
    // here does not change it.
    EXPECT_TRUE(world.ui->gameOver) << "free roam stays free roam";
    // The second is counted from the frame in which the offer appeared, not from the fatal hit.
    world.run(0.98f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(missiontest::panelOpen(world.failed));
    world.run(0.04f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST(Missions, ASecondFatalHitWhileTheVideoOfferIsUpNeitherReopensNorFreezesAgain) {
    PlatformAndStore platform;
    MissionWorld world;
    world.frame();
    world.ui->LifeLoss(100.0f);
    ASSERT_GT(drainUntilWatchVideo(world), 0);
    world.run(1.1f);
    ASSERT_EQ(Time::timeScale(), 0.0f);

    // The world runs again (as when a video closes) with the offer still up, and the panel is put away.
    Time::setTimeScale(1.0f);
    game::UIManager::closePanel(world.failed);
    // Takes life from 0 to -0.5 while the offer is still active, which is what keeps the failed
    // sequence from starting again.
    world.ui->LifeLoss(50.0f);
    EXPECT_LT(world.ui->amountLife, 0.0f) << "life has no lower bound";
    // Three seconds is well past the one second delay, so a newly scheduled freeze would have
    // shown by now.
    world.run(3.0f);
    EXPECT_TRUE(missiontest::panelClosed(world.failed));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(world.lifeBar->fillAmount(), 0.0f) << "the bar shows the life clamped";
}

// Follows one mission through running out of life, payment and success. Life running out must
// leave the mission open, because CompletedOrNot has to find it still under way at the end.
TEST(Missions, PayingLifeBackDuringAMissionResumesTheSameCountdownAndTheMissionCanStillSucceed) {
    PlatformAndStore platform;
    Prefs::setInt("Mission", 3);
    Prefs::setInt("Total_Money", 500);
    MissionWorld world;
    world.frame();
    world.ui->EnterLevel(); // level 3: 220 s, reach the finish in time
    world.run(10.0f);
    world.ui->LifeLoss(100.0f);
    ASSERT_GT(drainUntilWatchVideo(world), 0);
    EXPECT_FALSE(world.ui->gameOver) << "the mission countdown is frozen, not ended";
    world.run(1.1f);
    ASSERT_EQ(Time::timeScale(), 0.0f);
    // Read once time has stopped, so it is the exact value the countdown must continue from.
    const float left = world.ui->timerCounter;
    world.run(3.0f);
    EXPECT_EQ(world.ui->timerCounter, left);

    // Life, bar, offer, time and sound are all restored within the call, before another frame
    // runs. The mission countdown is not refilled, unlike the energy one.
    world.ui->RewardLife();
    EXPECT_EQ(world.ui->amountLife, 1.0f);
    EXPECT_EQ(world.lifeBar->fillAmount(), 1.0f);
    EXPECT_FALSE(world.watchVideo->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    world.run(1.0f);
    EXPECT_TRUE(missiontest::panelClosed(world.failed));
    EXPECT_NEAR(world.ui->timerCounter, left - 1.0f, 1e-3f);

    // Time is still left, so level 3 counts as a success: its reward of 1500 joins the 500 already
    // held to make 2000, and the mission moves from 3 to 4.
    world.ui->CompletedOrNot(); // the finish
    EXPECT_TRUE(world.ui->gameOver);
    EXPECT_EQ(world.completedRewardText->text, "1500");
    EXPECT_EQ(Prefs::getInt("Total_Money"), 2000);
    EXPECT_EQ(Prefs::getInt("Mission"), 4);
    // Half a second is enough for the panel to open and is still short of the 0.7 s freeze after a
    // success.
    world.run(0.5f);
    EXPECT_TRUE(missiontest::panelOpen(world.completed));
}

TEST(Missions, PauseSilencesAndFreezesAfterSevenTenthsAndResumeUndoesIt) {
    PlatformAndStore platform;
    MissionWorld world;
    world.frame();
    world.ui->PauseBT();
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    // The checks at 0.68 s and 0.72 s bracket the freeze. The panel has to be open before it.
    world.run(0.68f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(missiontest::panelOpen(world.pause));
    world.run(0.04f);
    EXPECT_EQ(Time::timeScale(), 0.0f);

    world.ui->ResumeBT();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    world.run(0.5f);
    EXPECT_TRUE(missiontest::panelClosed(world.pause));
}

TEST(Missions, ResumingWithinSevenTenthsOfPausingLeavesTheWorldRunning) {
    PlatformAndStore platform;
    MissionWorld world;
    world.frame();
    world.ui->PauseBT();
    world.run(0.3f);
    world.ui->ResumeBT();
    // Runs well beyond the 0.7 s at which the cancelled freeze would have come.
    world.run(2.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the pause's own freeze is called off";
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_TRUE(missiontest::panelClosed(world.pause));

    // Pausing again still freezes.
    world.ui->PauseBT();
    // The delay counts from the second press, so the earlier cancellation applied to the first
    // pause alone.
    world.run(0.8f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

// Two freezes are pending at once, both due 0.7 s after the same moment. Resuming at 0.2 s may
// cancel only the one from the pause; at 0.8 s the world must be stopped by the other. Cancelling
// every pending freeze would leave the result panel over a running world.
TEST(Missions, ResumingDoesNotCallOffTheFreezeOfAResultPanel) {
    PlatformAndStore platform;
    Prefs::setInt("Mission", 3);
    MissionWorld world;
    world.frame();
    world.ui->EnterLevel();
    world.frame();
    world.ui->CompletedOrNot(); // success, freeze due 0.7 s later
    world.ui->PauseBT();
    world.run(0.2f);
    world.ui->ResumeBT();
    world.run(0.6f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(missiontest::panelOpen(world.completed));
}

TEST(Missions, BriefAndPromptShowTheLevelsMessages) {
    PlatformAndStore platform;
    Prefs::setInt("Mission", 5);
    MissionWorld world;
    world.frame();
    world.ui->ShowMessage(true);
    EXPECT_TRUE(world.enterLevel->activeSelf());
    // The short message goes into two labels, and both must carry the text of the offered level.
    EXPECT_EQ(world.shortTexts[0]->text, missiontest::shortOf(5));
    EXPECT_EQ(world.shortTexts[1]->text, missiontest::shortOf(5));
    world.ui->ShowMessage(false);
    EXPECT_FALSE(world.enterLevel->activeSelf());

    world.ui->ClickLevel();
    EXPECT_EQ(world.longText->text, missiontest::longOf(5));
    world.run(0.5f);
    EXPECT_TRUE(missiontest::panelOpen(world.level));
    world.ui->CancelMission();
    world.run(0.5f);
    EXPECT_TRUE(missiontest::panelClosed(world.level));
    // About 1 s has passed since ClickLevel, longer than the 0.7 s after which a pause would have
    // frozen the world.
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the brief never freezes";
}

} // namespace
