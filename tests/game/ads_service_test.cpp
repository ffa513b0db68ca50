// The ad and analytics service: first-run progress, a single live copy, rewarded videos paying life
// or the countdown, the try-again panel and what analytics receive.
#include "MissionWorld.h"
#include "engine/core/Debug.h"
#include "engine/render/QualitySettings.h"
#include "engine/store/SqlDatabase.h"

#include <gtest/gtest.h>

using engine::Prefs;
using engine::Time;
using game::GoogleMobileAdsDemoScript;
using missiontest::MissionWorld;
using missiontest::PlatformAndStore;
using R = platform::AnalyticsRecord;

namespace {

// Records every write into the progress file, in order, through a trigger of the database itself.
class WriteLog {
public:
    // The log opens its own connection to the file the progress store is using, so the store has
    // to be set up before a log is made.
    WriteLog() : db_(Prefs::store().file()) {
        // The triggers are kept in the database file, so they also fire for writes that come
        // through the store's connection. Inserts and updates both add a row, so rewriting an
        // existing key is recorded like a first write.
        EXPECT_TRUE(
            db_.exec("CREATE TABLE IF NOT EXISTS test_writes(n INTEGER PRIMARY KEY AUTOINCREMENT, key TEXT);"
                     "CREATE TRIGGER IF NOT EXISTS test_ins AFTER INSERT ON prefs BEGIN "
                     "INSERT INTO test_writes(key) VALUES(NEW.key); END;"
                     "CREATE TRIGGER IF NOT EXISTS test_upd AFTER UPDATE ON prefs BEGIN "
                     "INSERT INTO test_writes(key) VALUES(NEW.key); END;"))
            << db_.error();
    }
    // Returns the whole history since the triggers were made, repeats included, so a caller
    // interested in one stretch compares sizes before and after it.
    std::vector<std::string> keys() {
        std::vector<std::string> out;
        for (const auto& row : db_.rows("SELECT key FROM test_writes ORDER BY n"))
            out.push_back(row.at(0));
        EXPECT_EQ(db_.error(), "");
        return out;
    }

private:
    engine::SqlDatabase db_;
};

int screens(const platform::MemoryAnalytics& a, const std::string& name) {
    int n = 0;
    // Each comparison adds 0 or 1, so only records that match in both kind and name are counted.
    for (const auto& r : a.records)
        n += r.kind == R::Kind::Screen && r.name == name;
    return n;
}

TEST(AdService, TheFirstLaunchWritesTheStartingProgressOnceWithTheMarkLast) {
    PlatformAndStore platform;
    // Made before the first engine, because the triggers record only writes that follow them.
    WriteLog log;
    {
        // The inner block destroys this engine before the second launch creates its own, while the
        // stored progress outlives both.
        engine::Engine engine;
        engine::GameObject::create("Service")->addComponent<GoogleMobileAdsDemoScript>();
        engine.frame(0.02f);
    }
    // The mark comes last so that a launch cut short earlier leaves no mark, and the next launch
    // writes the starting values again instead of keeping half of them.
    const std::vector<std::string> expected = {"Total_Money", "PISTOL_PURCHASE",       "PISTOL_AMO",
                                               "AK_47_AMO",   "SINGLE_MACHINEGUN_AMO", "Mission",
                                               "FirstTime"};
    // An exact comparison of the lists, so a key written twice, in another place or in addition
    // fails as well.
    EXPECT_EQ(log.keys(), expected);
    EXPECT_EQ(Prefs::getInt("Total_Money"), 500);
    EXPECT_EQ(Prefs::getInt("PISTOL_PURCHASE"), 1);
    EXPECT_EQ(Prefs::getInt("PISTOL_AMO"), 36);
    EXPECT_EQ(Prefs::getInt("AK_47_AMO"), 100);
    EXPECT_EQ(Prefs::getInt("SINGLE_MACHINEGUN_AMO"), 200);
    EXPECT_EQ(Prefs::getInt("Mission"), 1);
    EXPECT_NE(Prefs::getInt("FirstTime"), 0);
    // These two must be absent altogether; an entry holding 0 would fail too.
    EXPECT_FALSE(Prefs::hasKey("AK_47_PURCHASE"));
    EXPECT_FALSE(Prefs::hasKey("Level"));

    // A later launch finds the mark and writes nothing, progress made in between stays.
    Prefs::setInt("Total_Money", 940);
    Prefs::setInt("Mission", 6);
    // Taken after the two writes above, which the triggers log as well, so growth from here on can
    // come only from the second launch.
    const std::size_t before = log.keys().size();
    {
        engine::Engine engine;
        engine::GameObject::create("Service")->addComponent<GoogleMobileAdsDemoScript>();
        engine.frame(0.02f);
    }
    EXPECT_EQ(log.keys().size(), before);
    EXPECT_EQ(Prefs::getInt("Total_Money"), 940);
    EXPECT_EQ(Prefs::getInt("Mission"), 6);
}

TEST(AdService, ASecondServiceObjectRemovesItselfAndTheHomeScreenIsSentOnce) {
    PlatformAndStore platform;
    engine::Engine engine;
    // Starting from level 0 makes sure that the 5 found later was set during the test.
    engine::QualitySettings::setQualityLevel(0);
    auto* first = engine::GameObject::create("Service")->addComponent<GoogleMobileAdsDemoScript>();
    engine.frame(0.02f);
    // The copy arrives after the first service has had its frame, so there is already a live
    // instance for it to find.
    engine::GameObject* copy = engine::GameObject::create("Service copy");
    copy->addComponent<GoogleMobileAdsDemoScript>();
    // The reference turns false once the object is gone, where the raw pointer would dangle.
    engine::Ref<engine::GameObject> copyRef(copy);
    engine.frame(0.02f);
    engine.frame(0.02f);
    EXPECT_FALSE(copyRef) << "the copy's object is removed";
    EXPECT_EQ(GoogleMobileAdsDemoScript::Instance(), first);
    EXPECT_EQ(engine::QualitySettings::qualityLevel(), 5) << "the sixth entry of the quality list";
    // A copy that sent its screen before removing itself would make this 2.
    EXPECT_EQ(screens(*platform.analytics, "Home_Screen"), 1);
    EXPECT_EQ(platform.ads->integrationChecks, 1) << "only the live service sets the SDK up";
    EXPECT_TRUE(platform.ads->clientSideCallbacks);
    EXPECT_EQ(platform.ads->userId, platform.ads->advertiser);
}

TEST(AdService, ARewardWithNoMissionControllerPaysNothing) {
    PlatformAndStore platform;
    // With the mark set, startup writes no starting progress that could blur the comparison of
    // keys below.
    Prefs::setInt("FirstTime", 1);
    engine::Engine engine;
    engine::GameObject::create("Service")->addComponent<GoogleMobileAdsDemoScript>();
    engine.frame(0.02f);
    const auto keysBefore = Prefs::store().keys();
    // Searching from this index keeps lines logged earlier from satisfying the checks.
    const std::size_t from = engine::Debug::lines().size();
    platform.ads->postCompletedVideo({"Life", 3});
    engine.frame(0.02f);
    EXPECT_TRUE(engine::Debug::contains("I got RewardedVideoAdRewardedEvent, amount = 3 name = Life", from));
    EXPECT_TRUE(engine::Debug::contains("I got RewardedVideoAdClosedEvent", from));
    EXPECT_EQ(Prefs::store().keys(), keysBefore);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the closed event undoes the opened one";
    EXPECT_FALSE(engine::AudioListener::pause());
}

// A play world with a live service, first frame run.
struct ServedWorld {
    PlatformAndStore platform;
    // Held by pointer so that it can be built after the constructor has written the progress.
    // Being declared after the platform, it is also destroyed first.
    std::unique_ptr<MissionWorld> world;
    ServedWorld() {
        // Without the mark the service would write the starting progress and put Mission back to
        // 1.
        Prefs::setInt("FirstTime", 1);
        Prefs::setInt("Mission", 3);
        world = std::make_unique<MissionWorld>();
        engine::GameObject::create("Service")->addComponent<GoogleMobileAdsDemoScript>();
        world->frame();
    }
    // Lets a test write w->ui for the world's members, while w.platform stays with this struct.
    MissionWorld* operator->() { return world.get(); }
    // Takes a whole life away and waits until the video offer is up and time stands still. A
    // failed ASSERT here leaves only this helper, and the calling test goes on.
    void lifeOut() {
        world->ui->LifeLoss(100.0f);
        world->run(2.0f);
        ASSERT_TRUE(world->watchVideo->activeSelf());
        ASSERT_EQ(Time::timeScale(), 0.0f);
    }
    // Posted events take effect in the next frame, so the frame belongs to watching the video.
    void watchTheVideo() {
        platform.ads->postCompletedVideo();
        world->frame();
    }
};

TEST(AdService, TwoLifeVideosPayLifeTwiceAndAnEnergyVideoBetweenPaysTheCountdown) {
    ServedWorld w;
    w.platform.ads->setAvailable(true);
    w->frame();

    w.lifeOut();
    // The request sets the static life flag, and that flag decides what the coming reward pays.
    w->ui->WatchVideoLife();
    EXPECT_TRUE(GoogleMobileAdsDemoScript::life);
    EXPECT_EQ(w.platform.ads->shows, 1);
    // An energy video would set the countdown to 240, so 50 shows a reward paid to the wrong side.
    // The tolerance leaves room for the countdown running on during the frame.
    w->ui->timerCounter = 50.0f;
    w.watchTheVideo();
    EXPECT_EQ(w->ui->amountLife, 1.0f);
    EXPECT_FALSE(w->watchVideo->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_NEAR(w->ui->timerCounter, 50.0f, 0.05f) << "a life video pays no countdown";

    w->ui->EnergyOver();
    w->run(1.1f);
    ASSERT_EQ(Time::timeScale(), 0.0f);
    // A life video would fill this to 1, so a half shows whether the energy reward touched it.
    w->ui->amountLife = 0.5f;
    w->ui->WatchVideoEnergy();
    EXPECT_FALSE(GoogleMobileAdsDemoScript::life);
    EXPECT_EQ(w.platform.ads->shows, 2);
    w.watchTheVideo();
    EXPECT_FALSE(w->ui->energyOver);
    EXPECT_NEAR(w->ui->timerCounter, 240.0f, 0.05f);
    EXPECT_EQ(w->ui->amountLife, 0.5f) << "an energy video pays no life";
    w->run(0.5f);
    EXPECT_TRUE(missiontest::panelClosed(w->energy));

    // The energy video left the flag false, so this round proves that a new life request sets it
    // again.
    w.lifeOut();
    w->ui->WatchVideoLife();
    w.watchTheVideo();
    EXPECT_EQ(w->ui->amountLife, 1.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    w->run(0.5f);
    EXPECT_TRUE(missiontest::panelClosed(w->failed));
    EXPECT_EQ(w.platform.ads->shows, 3);
}

TEST(AdService, WithoutAVideoTheTryAgainPanelOpensAndWithoutNetworkNothingHappens) {
    ServedWorld w;
    w.platform.network->reachable = false;
    w->ui->WatchVideoLife();
    // The same half second is enough for the panel to open further down, so a panel opened by
    // mistake would be seen here.
    w->run(0.5f);
    EXPECT_TRUE(missiontest::panelClosed(w->tryAgain));

    w.platform.network->reachable = true;
    w->ui->WatchVideoEnergy();
    EXPECT_EQ(w.platform.ads->shows, 0);
    w->run(0.5f);
    EXPECT_TRUE(missiontest::panelOpen(w->tryAgain));
    w->ui->CancelTryAgain();
    w->run(0.5f);
    EXPECT_TRUE(missiontest::panelClosed(w->tryAgain));
}

TEST(AdService, LogEventSendsOnlyTheOnePairAndWorksWithoutAService) {
    PlatformAndStore platform;
    // No engine or service object exists in this test, so both calls must work as plain statics.
    // The second argument becomes the parameter's name and the third its value; the 77 appears
    // nowhere in the expected record.
    GoogleMobileAdsDemoScript::LogEvent("Unlock_Gun", "AK47", "Unlock_Gun", 77);
    GoogleMobileAdsDemoScript::LogScreen("Splash");
    const std::vector<R> expected = {{R::Kind::Event, "Unlock_Gun", {{"AK47", "Unlock_Gun"}}},
                                     {R::Kind::Screen, "Splash", {}}};
    EXPECT_EQ(platform.analytics->records, expected);
}

TEST(AdService, TheOpenedVideoFreezesAndSilencesUntilItCloses) {
    ServedWorld w;
    // Opened and Closed are posted a frame apart so that the frozen state between them can be
    // checked; a completed video has passed through both by the end of one frame.
    w.platform.ads->post(platform::AdEvent::of(platform::AdEvent::Kind::Opened));
    w->frame();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(engine::AudioListener::pause());
    w.platform.ads->post(platform::AdEvent::of(platform::AdEvent::Kind::Closed));
    w->frame();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(engine::AudioListener::pause());
}

} // namespace
