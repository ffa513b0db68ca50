// Rewarded videos end to end over the desktop's ad network: the video loads, plays on its own screen
// while the game is frozen, pays life or the countdown as the controller asked, and waits for its
// close button; with no video loaded the try-again panel comes instead.
#include "MissionWorld.h"
#include "engine/core/Debug.h"
#include "engine/ui/Button.h"
#include "game/services/RewardedVideoPanel.h"
#include "platform/DesktopRewardedAds.h"

#include <gtest/gtest.h>

using engine::Prefs;
using engine::Time;
using game::GoogleMobileAdsDemoScript;
using game::RewardedVideoPanel;
using missiontest::MissionWorld;

namespace {

// The waits in these tests depend on this timing: 0.5 s is enough for a video to become available,
// and the reward falls between 1.2 s and 2.2 s of play. Change them together.
constexpr platform::DesktopAdTiming kTiming{0.4f, 1.0f, 2.0f};

// A play world whose service talks to the desktop network, over a store in a temp folder.
struct DesktopVideoWorld {
    missiontest::TempDataDir dir;
    // Owned by the platform services once they are moved into the scope, so this pointer is good
    // only while scope lives.
    platform::DesktopRewardedAds* ads = nullptr;
    std::unique_ptr<platform::Platform::Scope> scope;
    std::unique_ptr<MissionWorld> world;
    RewardedVideoPanel* panel = nullptr;

    explicit DesktopVideoWorld(platform::AdAvailability availability) {
        // The store must be open before the saved values are written, and those must be in place
        // before the world is built.
        Prefs::open(dir.path);
        Prefs::setInt("FirstTime", 1);
        Prefs::setInt("Mission", 3);
        // The random queue, the listener's volume and pause, and the life flag are static and
        // outlive a world, so each one is reset here. Otherwise a test would depend on the one
        // before it.
        engine::Random::clearQueue();
        engine::Random::seed(99);
        engine::AudioListener::setVolume(1.0f);
        engine::AudioListener::setPause(false);
        GoogleMobileAdsDemoScript::life = true;
        platform::PlatformServices s;
        ads = new platform::DesktopRewardedAds(availability, kTiming, {"Virtual Item", 1});
        s.ads.reset(ads);
        scope = std::make_unique<platform::Platform::Scope>(std::move(s));
        world = std::make_unique<MissionWorld>();
        engine::GameObject::create("Service")->addComponent<GoogleMobileAdsDemoScript>();
        world->frame();
        // The fixture adds only the service component and runs a frame; the panel is then expected
        // on the same object. The first test checks that it is not null, since the helpers below
        // use it unchecked.
        panel = GoogleMobileAdsDemoScript::Instance()->gameObject().getComponent<RewardedVideoPanel>();
    }
    ~DesktopVideoWorld() {
        // The world goes first, while its services still exist, and the store closes last. dir is
        // a member, so its folder outlives this body and is still there when the store closes.
        world.reset();
        scope.reset();
        engine::Prefs::close();
    }
    // With this, w->ui reaches into the mission world, while w.panel and w.ads are the fixture's
    // own.
    MissionWorld* operator->() { return world.get(); }
    bool screenUp() const { return panel->screen->activeSelf(); }
    std::string countdown() const { return panel->countdownText->text; }
    engine::Button& button(const char* name) const {
        // Neither the lookup nor the component is checked, so the name must be that of a button
        // directly findable under the screen.
        return *panel->screen->transform().find(name)->gameObject().getComponent<engine::Button>();
    }
    // Plays the video through to its reward and taps its close button.
    void watchToTheEnd() {
        world->frame();
        ASSERT_TRUE(screenUp());
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_TRUE(engine::AudioListener::pause());
        EXPECT_EQ(countdown(), "Reward in 2");
        world->run(1.2f);
        EXPECT_EQ(countdown(), "Reward in 1");
        world->run(1.0f);
        EXPECT_EQ(countdown(), "Reward earned");
        EXPECT_TRUE(screenUp()) << "a finished video waits for its close button";
        EXPECT_EQ(Time::timeScale(), 0.0f) << "and the game waits with it";
        ASSERT_TRUE(button("RewardedVideoClose").click());
        world->frame();
        EXPECT_FALSE(screenUp());
        EXPECT_FALSE(engine::AudioListener::pause());
    }
};

} // namespace

TEST(DesktopVideo, ALifeVideoThenAnEnergyVideoPayWhatWasAskedFor) {
    DesktopVideoWorld w({platform::AdAvailability::Mode::Always, 0.0f});
    ASSERT_NE(w.panel, nullptr);
    EXPECT_FALSE(w.screenUp());
    w->run(0.5f);
    ASSERT_TRUE(w.ads->isRewardedVideoAvailable());

    w->ui->LifeLoss(100.0f);
    w->run(2.0f);
    ASSERT_TRUE(w->watchVideo->activeSelf());
    // Well away from the 240 that an energy video gives, so paying the wrong reward would show.
    w->ui->timerCounter = 50.0f;
    // Remembers where the log stands, so that lines from building the world can't satisfy the
    // checks below.
    const std::size_t from = engine::Debug::lines().size();
    w->ui->WatchVideoLife();
    w.watchToTheEnd();
    EXPECT_EQ(w->ui->amountLife, 1.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_NEAR(w->ui->timerCounter, 50.0f, 0.05f) << "a life video pays no countdown";
    for (const char* line :
         {"I got RewardedVideoAdOpenedEvent", "I got RewardedVideoAdStartedEvent",
          "I got RewardedVideoAvailabilityChangedEvent, value = False", "I got RewardedVideoAdEndedEvent",
          "I got RewardedVideoAdRewardedEvent, amount = 1 name = Virtual Item",
          "I got RewardedVideoAdClosedEvent"})
        EXPECT_TRUE(engine::Debug::contains(line, from)) << line;

    // The next video loads in real time, then pays the countdown.
    w->run(0.5f);
    ASSERT_TRUE(w.ads->isRewardedVideoAvailable());
    EXPECT_TRUE(engine::Debug::contains("I got RewardedVideoAvailabilityChangedEvent, value = True", from));
    w->ui->EnergyOver();
    w->run(1.1f);
    // The game is frozen here before the video opens, yet it must be running again once the video
    // closes.
    ASSERT_EQ(Time::timeScale(), 0.0f);
    // Half a life is neither empty nor the 1.0 a life video pays, so any payment of life changes
    // it.
    w->ui->amountLife = 0.5f;
    w->ui->WatchVideoEnergy();
    w.watchToTheEnd();
    EXPECT_FALSE(w->ui->energyOver);
    EXPECT_NEAR(w->ui->timerCounter, 240.0f, 0.05f);
    EXPECT_EQ(w->ui->amountLife, 0.5f) << "an energy video pays no life";
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST(DesktopVideo, ClosingBeforeTheEndPaysNothingAndUnfreezes) {
    DesktopVideoWorld w({platform::AdAvailability::Mode::Always, 0.0f});
    w->run(0.5f);
    w->ui->LifeLoss(100.0f);
    w->run(2.0f);
    const float lifeBefore = w->ui->amountLife;
    w->ui->WatchVideoLife();
    // Only a quarter of the way through the video, well before the reward.
    w->run(0.5f);
    ASSERT_TRUE(w.screenUp());
    ASSERT_TRUE(w.button("RewardedVideoClose").click());
    w->frame();
    EXPECT_FALSE(w.screenUp());
    EXPECT_EQ(w->ui->amountLife, lifeBefore);
    EXPECT_TRUE(w->watchVideo->activeSelf()) << "the life-out panel stays for another try";
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the closed event undoes the freeze of the opened one";
}

TEST(DesktopVideo, WithNoVideoLoadedTheTryAgainPanelOpensAndNothingFreezes) {
    DesktopVideoWorld w({platform::AdAvailability::Mode::Never, 0.0f});
    // Twice the wait that is enough in the other tests, so the lack of a video isn't a matter of
    // loading time.
    w->run(1.0f);
    EXPECT_FALSE(w.ads->isRewardedVideoAvailable());
    w->ui->WatchVideoEnergy();
    w->run(0.5f);
    EXPECT_FALSE(w.screenUp());
    EXPECT_TRUE(missiontest::panelOpen(w->tryAgain));
    EXPECT_FALSE(w.ads->isPlaying());
    w->ui->CancelTryAgain();
    w->run(0.5f);
    EXPECT_TRUE(missiontest::panelClosed(w->tryAgain));
}
