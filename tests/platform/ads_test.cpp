#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Draw2D.h"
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
    platform::AdSubscription subscription;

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

std::string panelText() {
    for (const auto& cmd : engine::Draw2D::produce())
        if (auto* t = std::get_if<engine::Text2D>(&cmd)) return t->text;
    return {};
}

} // namespace

TEST(DesktopRewardedAds, PlaysOnRealTimeWhileTheGameIsFrozenThenDeliversInOrder) {
    auto* ads = new platform::DesktopRewardedAds({AdAvailability::Mode::Always, 0.0f}, 3.0f, {"Life", 1});
    platform::PlatformServices services;
    services.ads.reset(ads);
    Platform::Scope scope(std::move(services));
    engine::Engine engine;

    EventLog log(Platform::ads());
    ASSERT_NE(engine.service<platform::PlatformFrameHook>(), nullptr);
    // The game freezes its clock and restores it, as its handlers do.
    platform::RewardedVideoEvents freeze;
    freeze.opened = [] { engine::Time::setTimeScale(0.0f); };
    freeze.closed = [] { engine::Time::setTimeScale(1.0f); };
    auto freezer = Platform::ads().subscribe(std::move(freeze));

    EXPECT_FALSE(ads->isRewardedVideoAvailable());
    engine.frame(kFrame);
    EXPECT_EQ(log.seen, std::vector<std::string>{"available"});
    ASSERT_TRUE(ads->isRewardedVideoAvailable());

    ads->showRewardedVideo();
    EXPECT_EQ(log.seen.size(), 1u) << "events wait for the frame";
    engine.frame(kFrame);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"available", "opened", "started"}));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(ads->isRewardedVideoAvailable());
    EXPECT_EQ(panelText(), "Rewarded video \u2014 3");
    const auto& cmds = engine::Draw2D::commands();
    ASSERT_FALSE(cmds.empty());
    ASSERT_TRUE(std::holds_alternative<engine::Quad2D>(cmds[0]));
    EXPECT_EQ(std::get<engine::Quad2D>(cmds[0]).max, glm::vec2(1280.0f, 720.0f));

    // 1.5 s of real time: the counter has moved although game time stood still.
    for (int i = 0; i < 90; ++i)
        engine.frame(kFrame);
    EXPECT_EQ(panelText(), "Rewarded video \u2014 2");
    EXPECT_EQ(log.seen.size(), 3u);

    for (int i = 0; i < 120 && ads->isPlaying(); ++i)
        engine.frame(kFrame);
    EXPECT_FALSE(ads->isPlaying());
    engine.frame(kFrame);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"available", "opened", "started", "ended",
                                                  "rewarded Life 1", "closed"}));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(panelText(), "") << "the panel is gone";
    EXPECT_TRUE(ads->isRewardedVideoAvailable());
}

TEST(DesktopRewardedAds, AvailabilityFollowsTheSetting) {
    struct Case {
        AdAvailability availability;
        int framesBeforeAvailable; // -1: never
    };
    const Case cases[] = {
        {{AdAvailability::Mode::Always, 0.0f}, 1},
        {{AdAvailability::Mode::Never, 0.0f}, -1},
        {{AdAvailability::Mode::AfterSeconds, 0.5f}, 30},
    };
    for (const Case& c : cases) {
        platform::DesktopRewardedAds ads(c.availability);
        EventLog log(ads);
        int firstAvailable = -1;
        for (int frame = 1; frame <= 120; ++frame) {
            ads.update(kFrame);
            if (firstAvailable < 0 && ads.isRewardedVideoAvailable()) firstAvailable = frame;
        }
        EXPECT_EQ(firstAvailable, c.framesBeforeAvailable);
        // The change is reported once, and only when there is a change.
        EXPECT_EQ(log.seen, c.framesBeforeAvailable < 0 ? std::vector<std::string>{}
                                                        : std::vector<std::string>{"available"});
    }
}

TEST(DesktopRewardedAds, ShowingWithoutAVideoOrTwiceFails) {
    platform::DesktopRewardedAds never({AdAvailability::Mode::Never, 0.0f});
    EventLog a(never);
    never.showRewardedVideo();
    never.update(kFrame);
    EXPECT_EQ(a.seen, std::vector<std::string>{"failed " + std::to_string(never.kNoVideoCode)});

    platform::DesktopRewardedAds always({AdAvailability::Mode::Always, 0.0f});
    EventLog b(always);
    always.update(kFrame);
    always.showRewardedVideo();
    always.showRewardedVideo();
    always.update(kFrame);
    EXPECT_EQ(b.seen, (std::vector<std::string>{"available", "opened", "started",
                                                "failed " + std::to_string(always.kAlreadyPlayingCode)}));
}

TEST(DesktopRewardedAds, PausedApplicationHoldsTheVideo) {
    platform::DesktopRewardedAds ads({AdAvailability::Mode::Always, 0.0f}, 1.0f);
    EventLog log(ads);
    ads.update(kFrame);
    ads.showRewardedVideo();
    ads.onApplicationPause(true);
    for (int i = 0; i < 300; ++i)
        ads.update(kFrame);
    EXPECT_TRUE(ads.isPlaying());
    EXPECT_EQ(ads.secondsLeft(), 1);
    ads.onApplicationPause(false);
    for (int i = 0; i < 61; ++i)
        ads.update(kFrame);
    EXPECT_FALSE(ads.isPlaying());
    EXPECT_EQ(log.seen.back(), "closed");
}

TEST(DesktopRewardedAds, SetUpCallsAreKept) {
    platform::DesktopRewardedAds ads({AdAvailability::Mode::Always, 0.0f});
    ads.setClientSideCallbacks(true);
    const std::string id = ads.advertiserId();
    ads.setUserId(id);
    EXPECT_TRUE(ads.clientSideCallbacks());
    EXPECT_EQ(ads.userId(), id);
    EXPECT_FALSE(id.empty());
    EXPECT_FALSE(ads.pluginVersion().empty());
}

TEST(DesktopRewardedAds, DroppedSubscriptionHearsNothing) {
    platform::DesktopRewardedAds ads({AdAvailability::Mode::Always, 0.0f});
    auto kept = std::make_unique<EventLog>(ads);
    std::vector<std::string> dropped;
    {
        platform::RewardedVideoEvents h;
        h.availabilityChanged = [&](bool) { dropped.push_back("available"); };
        auto sub = ads.subscribe(std::move(h));
    }
    ads.update(kFrame);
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

    fake->setAvailable(true);
    fake->setAvailable(true); // no change, no event
    fake->post(AdEvent::clicked({"Life", 1}));
    fake->post(AdEvent::showFailed({7, "no fill"}));
    EXPECT_TRUE(Platform::ads().isRewardedVideoAvailable());
    EXPECT_TRUE(log.seen.empty());
    engine.frame(kFrame);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"available", "clicked Life", "failed 7"}));

    log.seen.clear();
    Platform::ads().showRewardedVideo();
    Platform::ads().onApplicationPause(true);
    fake->postCompletedVideo({"Energy", 2});
    engine.frame(kFrame);
    EXPECT_EQ(fake->shows, 1);
    EXPECT_EQ(fake->pauses, std::vector<bool>{true});
    EXPECT_EQ(log.seen,
              (std::vector<std::string>{"opened", "started", "ended", "rewarded Energy 2", "closed"}));
}
