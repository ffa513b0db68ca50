/*
 * Checks the life of a rewarded video, from loading through playing to reward and close, and the
 * order in which its events are heard. The desktop ads are driven either directly through update()
 * or by a whole engine whose frame hook passes the frames on; the fake is driven by a test that
 * posts its events by hand. An EventLog subscribes to the ads and turns each event into a word, so
 * a test compares one list of strings. Calls only queue their events, so a frame or update has to
 * follow before the list is checked.
 */
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "platform/DesktopRewardedAds.h"
#include "platform/FakeRewardedAds.h"
#include "platform/Platform.h"
#include "platform/PlatformFrameHook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::AdAvailability;
using platform::AdEvent;
using platform::AdPlacement;
using platform::Platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Writes every event it hears as one word, the way the game's handlers log them.
struct EventLog {
    std::vector<std::string> seen;
    // Declared after seen and so destroyed before it: the handlers are unsubscribed while the
    // vector they write to still exists.
    platform::AdSubscription subscription;

    // The handlers capture this, so the log has to stay where it was made for as long as it is
    // subscribed.
    explicit EventLog(platform::RewardedAds& ads) {
        platform::RewardedVideoEvents h;
        h.availabilityChanged = [this](bool a) { seen.push_back(a ? "available" : "unavailable"); };
        h.opened = [this] { seen.push_back("opened"); };
        h.started = [this] { seen.push_back("started"); };
        h.ended = [this] { seen.push_back("ended"); };
        h.rewarded = [this](const AdPlacement& p) {
            seen.push_back("rewarded " + p.rewardName + " " + std::to_string(p.rewardAmount));
        };
        h.closed = [this] { seen.push_back("closed"); };
        h.showFailed = [this](const platform::AdError& e) {
            seen.push_back("failed " + std::to_string(e.code));
        };
        h.clicked = [this](const AdPlacement& p) { seen.push_back("clicked " + p.rewardName); };
        subscription = ads.subscribe(std::move(h));
    }
};

using Phase = platform::DesktopRewardedAds::Phase;
using Timing = platform::DesktopRewardedAds::Timing;

// Quick enough for a test, in the same proportions as the game's: loads, retries, then plays.
constexpr Timing kQuick{0.5f, 1.0f, 3.0f};

// Steps in whole frames until the time is covered: 0.5 s makes 30 updates, 1.02 s makes 62. The
// small margin keeps rounding in the summed t from adding a frame.
void advance(platform::DesktopRewardedAds& ads, float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame)
        ads.update(kFrame);
}

} // namespace

TEST(DesktopRewardedAds, LoadsThenPlaysOnRealTimeWhileTheGameIsFrozenPaysAndWaitsToBeClosed) {
    // The raw pointer is kept for the test's own calls; services owns the object from the reset
    // below.
    auto* ads = new platform::DesktopRewardedAds({AdAvailability::Mode::Always, 0.0f}, kQuick, {"Life", 1});
    platform::PlatformServices services;
    services.ads.reset(ads);
    Platform::Scope scope(std::move(services));
    // Made after the scope, and so destroyed before it: the ads stay in place for the engine's
    // whole life.
    engine::Engine engine;

    EventLog log(Platform::ads());
    ASSERT_NE(engine.service<platform::PlatformFrameHook>(), nullptr);
    // The game freezes its clock and restores it, as its handlers do.
    platform::RewardedVideoEvents freeze;
    freeze.opened = [] { engine::Time::setTimeScale(0.0f); };
    freeze.closed = [] { engine::Time::setTimeScale(1.0f); };
    // Held in a variable to the end of the test, since dropping the subscription would silence
    // both handlers.
    auto freezer = Platform::ads().subscribe(std::move(freeze));

    // A video takes its load time to arrive.
    for (int i = 0; i < 27; ++i)
        engine.frame(kFrame);
    // 27 frames are 0.45 s, short of the 0.5 s load; the five that follow bring it to 0.53 s.
    EXPECT_FALSE(ads->isRewardedVideoAvailable());
    EXPECT_TRUE(log.seen.empty());
    for (int i = 0; i < 5; ++i)
        engine.frame(kFrame);
    EXPECT_EQ(log.seen, std::vector<std::string>{"available"});
    ASSERT_TRUE(ads->isRewardedVideoAvailable());

    ads->showRewardedVideo();
    EXPECT_EQ(log.seen.size(), 1u) << "events wait for the frame";
    engine.frame(kFrame);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"available", "opened", "started", "unavailable"}));
    // The opened handler ran in that same frame, so from here on the video has to count real time,
    // not scaled time.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(ads->isRewardedVideoAvailable());
    EXPECT_EQ(ads->secondsLeft(), 3);

    // 1.5 s of real time: the counter has moved although game time stood still.
    for (int i = 0; i < 90; ++i)
        engine.frame(kFrame);
    // About 1.5 s of the 3 s are left, which shows as 2 whole seconds.
    EXPECT_EQ(ads->secondsLeft(), 2);
    EXPECT_NEAR(ads->secondsPlayed(), 1.5f, 0.05f);
    EXPECT_EQ(log.seen.size(), 4u);

    // Some 1.5 s are still to play and 120 frames give 2 s, so a video that never ends fails the
    // assertion below instead of looping forever.
    for (int i = 0; i < 120 && !ads->rewardEarned(); ++i)
        engine.frame(kFrame);
    ASSERT_TRUE(ads->rewardEarned());
    engine.frame(kFrame);
    EXPECT_EQ(log.seen.back(), "ended");
    // The reward is earned; the video stays up, and the game frozen, until it is closed.
    for (int i = 0; i < 120; ++i)
        engine.frame(kFrame);
    EXPECT_TRUE(ads->isPlaying());
    EXPECT_EQ(log.seen.back(), "ended");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Closing is what pays: rewarded is heard only now, just before closed, whose handler sets the
    // clock going again.
    ads->closeVideo();
    engine.frame(kFrame);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"available", "opened", "started", "unavailable", "ended",
                                                  "rewarded Life 1", "closed"}));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(ads->isPlaying());

    // The next video has to load again.
    EXPECT_EQ(ads->phase(), Phase::Loading);
    for (int i = 0; i < 32; ++i)
        engine.frame(kFrame);
    EXPECT_TRUE(ads->isRewardedVideoAvailable());
    EXPECT_EQ(log.seen.back(), "available");
}

TEST(DesktopRewardedAds, LoadsSucceedOrFailAsTheSettingSays) {
    struct Case {
        AdAvailability availability;
        float firstAvailable; // seconds; < 0: never within the run
    };
    // A load takes 0.5 s and a failed one is tried again 1 s later (1.5 s a round).
    const Case cases[] = {
        {{AdAvailability::Mode::Always, 0.0f}, 0.5f},
        {{AdAvailability::Mode::Never, 0.0f}, -1.0f},
        {{AdAvailability::Mode::AfterSeconds, 0.3f}, 0.5f},
        {{AdAvailability::Mode::AfterSeconds, 1.2f}, 2.0f},
        {{AdAvailability::Mode::AfterSeconds, 2.5f}, 3.5f},
    };
    // With AfterSeconds 1.2 the load ending at 0.5 s fails, the retry starts at 1.5 s and ends at
    // 2.0 s, past 1.2, so it succeeds. With 2.5 the loads ending at 0.5 s and 2.0 s both fail and
    // the one at 3.5 s succeeds. With 0.3 the first load already ends late enough.
    for (const Case& c : cases) {
        platform::DesktopRewardedAds ads(c.availability, kQuick);
        EventLog log(ads);
        // Marks where the log stands now, so that the search below does not take an earlier case's
        // line for this one's.
        const std::size_t from = engine::Debug::lines().size();
        float firstAvailable = -1.0f;
        // 300 frames are 5 s, well past the latest expected success at 3.5 s.
        for (int frame = 1; frame <= 300; ++frame) {
            ads.update(kFrame);
            if (firstAvailable < 0 && ads.isRewardedVideoAvailable()) firstAvailable = frame * kFrame;
        }
        if (c.firstAvailable < 0) {
            EXPECT_LT(firstAvailable, 0.0f);
        } else {
            // Loads end on a frame, not at an exact time, so one and a half frames (25 ms) of
            // difference are allowed.
            EXPECT_NEAR(firstAvailable, c.firstAvailable, 1.5f * kFrame) << c.availability.seconds;
        }
        // The change is reported once, and only when there is a change; each failed load is logged.
        EXPECT_EQ(log.seen,
                  c.firstAvailable < 0 ? std::vector<std::string>{} : std::vector<std::string>{"available"});
        // A first success at 0.5 s means no load failed, so the retry line must be absent. The
        // other cases, Never with its -1 included, must have logged it.
        EXPECT_EQ(
            c.firstAvailable != 0.5f,
            engine::Debug::contains("Desktop rewarded videos: no video to load, trying again in 1 s", from))
            << c.availability.seconds;
    }
}

TEST(DesktopRewardedAds, ShowingWithoutAVideoOrTwiceFails) {
    platform::DesktopRewardedAds never({AdAvailability::Mode::Never, 0.0f}, kQuick);
    EventLog a(never);
    // After 1 s the first load has failed at 0.5 s and the next attempt is not due before 1.5 s.
    advance(never, 1.0f);
    never.showRewardedVideo();
    never.update(kFrame);
    EXPECT_EQ(a.seen, std::vector<std::string>{"failed " + std::to_string(never.kNoVideoCode)});

    platform::DesktopRewardedAds always({AdAvailability::Mode::Always, 0.0f}, kQuick);
    EventLog b(always);
    always.showRewardedVideo(); // still loading
    advance(always, 0.5f);
    // No update comes between these two calls, so the second one meets a video that is already
    // playing.
    always.showRewardedVideo();
    always.showRewardedVideo();
    always.update(kFrame);
    // Events keep the order of the calls: the refusal from the loading time comes before
    // available, and the second refusal after the events of the show that worked.
    EXPECT_EQ(b.seen, (std::vector<std::string>{"failed " + std::to_string(always.kNoVideoCode), "available",
                                                "opened", "started", "unavailable",
                                                "failed " + std::to_string(always.kAlreadyPlayingCode)}));
}

TEST(DesktopRewardedAds, ClosingEarlyForfeitsTheRewardAndATapLeavesForTheAdvertiser) {
    std::vector<std::string> opened;
    platform::DesktopRewardedAds ads({AdAvailability::Mode::Always, 0.0f}, kQuick, {"Life", 1},
                                     "https://play.google.com/store/apps/dev?id=1",
                                     [&](const std::string& url) {
                                         // Takes the place of opening a browser: it only records
                                         // the address and reports success.
                                         opened.push_back(url);
                                         return true;
                                     });
    EventLog log(ads);
    advance(ads, 0.5f);
    ads.showRewardedVideo();
    advance(ads, 1.0f);
    ads.clickVideo();
    ads.update(kFrame);
    EXPECT_EQ(opened, std::vector<std::string>{"https://play.google.com/store/apps/dev?id=1"});
    EXPECT_TRUE(ads.isPlaying()) << "the video waits while the player is away";
    ads.closeVideo();
    // 4 s would cover the rest of the video as well as a new 0.5 s load. Neither ended nor
    // rewarded turns up in the list, while the second available shows that the next video has
    // loaded.
    advance(ads, 4.0f);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"available", "opened", "started", "unavailable",
                                                  "clicked Life", "closed", "available"}));
    // Nothing plays now: closing or tapping is nothing.
    ads.closeVideo();
    ads.clickVideo();
    ads.update(kFrame);
    EXPECT_EQ(log.seen.size(), 7u);
    EXPECT_EQ(opened.size(), 1u);
}

TEST(DesktopRewardedAds, PausedApplicationHoldsTheVideo) {
    platform::DesktopRewardedAds ads({AdAvailability::Mode::Always, 0.0f}, {0.1f, 1.0f, 1.0f});
    EventLog log(ads);
    advance(ads, 0.1f);
    ads.showRewardedVideo();
    // Paused before the first update of the show, so none of the 5 s that follow may count,
    // although the video lasts only 1 s.
    ads.onApplicationPause(true);
    advance(ads, 5.0f);
    EXPECT_EQ(ads.phase(), Phase::Playing);
    EXPECT_EQ(ads.secondsLeft(), 1);
    ads.onApplicationPause(false);
    // 62 frames are 1.03 s, enough for the whole video without any of the paused time.
    advance(ads, 1.02f);
    EXPECT_TRUE(ads.rewardEarned());
    EXPECT_EQ(log.seen.back(), "ended");
    ads.closeVideo();
    ads.update(kFrame);
    // No reward was passed to the constructor, so the default one, Virtual Item 1, is paid.
    EXPECT_EQ(log.seen, (std::vector<std::string>{"available", "opened", "started", "unavailable", "ended",
                                                  "rewarded Virtual Item 1", "closed"}));
}

TEST(DesktopRewardedAds, SetUpCallsAreKept) {
    platform::DesktopRewardedAds ads({AdAvailability::Mode::Always, 0.0f});
    ads.setClientSideCallbacks(true);
    // The test does not fix the id's value: it only has to be non-empty and to come back unchanged
    // as the user id.
    const std::string id = ads.advertiserId();
    ads.setUserId(id);
    EXPECT_TRUE(ads.clientSideCallbacks());
    EXPECT_EQ(ads.userId(), id);
    EXPECT_FALSE(id.empty());
    EXPECT_FALSE(ads.pluginVersion().empty());
}

TEST(DesktopRewardedAds, DroppedSubscriptionHearsNothing) {
    platform::DesktopRewardedAds ads({AdAvailability::Mode::Always, 0.0f}, kQuick);
    auto kept = std::make_unique<EventLog>(ads);
    std::vector<std::string> dropped;
    {
        platform::RewardedVideoEvents h;
        h.availabilityChanged = [&](bool) { dropped.push_back("available"); };
        // sub ends with this block, before the first load is done, so the change to available
        // reaches only the kept log.
        auto sub = ads.subscribe(std::move(h));
    }
    advance(ads, 0.5f);
    EXPECT_EQ(kept->seen, std::vector<std::string>{"available"});
    EXPECT_TRUE(dropped.empty());
}

TEST(FakeRewardedAds, DeliversChosenEventsOnTheNextFrame) {
    auto* fake = new platform::FakeRewardedAds();
    platform::PlatformServices services;
    services.ads.reset(fake);
    Platform::Scope scope(std::move(services));
    engine::Engine engine;
    EventLog log(Platform::ads());

    // Availability changes at once, as the check before the frame shows; only the event about it
    // waits.
    fake->setAvailable(true);
    fake->setAvailable(true); // no change, no event
    fake->post(AdEvent::clicked({"Life", 1}));
    fake->post(AdEvent::showFailed({7, "no fill"}));
    EXPECT_TRUE(Platform::ads().isRewardedVideoAvailable());
    EXPECT_TRUE(log.seen.empty());
    engine.frame(kFrame);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"available", "clicked Life", "failed 7"}));

    // Emptied so that the next comparison sees the second frame's events alone.
    log.seen.clear();
    Platform::ads().showRewardedVideo();
    Platform::ads().onApplicationPause(true);
    fake->postCompletedVideo({"Energy", 2});
    engine.frame(kFrame);
    // The fake counts the show and notes the pause flag, but neither call adds an event: the five
    // words below all come from postCompletedVideo.
    EXPECT_EQ(fake->shows, 1);
    EXPECT_EQ(fake->pauses, std::vector<bool>{true});
    EXPECT_EQ(log.seen,
              (std::vector<std::string>{"opened", "started", "ended", "rewarded Energy 2", "closed"}));
}
