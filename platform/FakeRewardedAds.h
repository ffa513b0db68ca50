#pragma once
// Test double of the ad network: tests decide when a video is available and which events arrive; the
// events still wait for the next frame, as the real ones do.
#include "platform/AdEventQueue.h"

#include <vector>

namespace platform {

class FakeRewardedAds : public RewardedAds {
public:
    void setClientSideCallbacks(bool on) override { clientSideCallbacks = on; }
    std::string advertiserId() override { return advertiser; }
    void setUserId(const std::string& id) override { userId = id; }
    void validateIntegration() override { ++integrationChecks; }
    std::string pluginVersion() const override { return version; }
    AdSubscription subscribe(RewardedVideoEvents handlers) override {
        return queue_.subscribe(std::move(handlers));
    }
    bool isRewardedVideoAvailable() const override { return available_; }
    void showRewardedVideo() override { ++shows; }
    void onApplicationPause(bool paused) override { pauses.push_back(paused); }
    void update(float) override { queue_.deliver(); }

    // Changes availability and queues the availability event when it changes.
    void setAvailable(bool available);
    // Queues an event for the next frame.
    void post(AdEvent event) { queue_.post(std::move(event)); }
    // Queues a whole watched video: opened, started, ended, rewarded, closed.
    void postCompletedVideo(AdPlacement reward = {"Virtual Item", 1});
    std::size_t pendingEvents() const { return queue_.pendingCount(); }

    // What the game did.
    bool clientSideCallbacks = false;
    std::string userId;
    int integrationChecks = 0;
    int shows = 0;
    std::vector<bool> pauses;
    // What the game reads.
    std::string advertiser = "fake-advertiser-id";
    std::string version = "fake-ads 0.0";

private:
    AdEventQueue queue_;
    bool available_ = false;
};

} // namespace platform
