#pragma once
// Rewarded videos on the desktop, behaving as a phone's ad network does without its network: a video
// takes a while to load and may fail to (then it is tried again later), plays for a few seconds of
// real time (the game freezes its own clock while a video plays), then waits to be closed and pays
// its reward as it closes; closed early, it pays nothing. A tap on it leaves for the advertiser's page. The
// game draws the video's screen from the state read here; every event reaches the handlers on the main
// thread, in a frame.
#include "platform/AdEventQueue.h"
#include "platform/Settings.h"

#include <functional>

namespace platform {

struct DesktopAdTiming {
    float loadSeconds = 1.5f;  // from asking for a video to having one (or not)
    float retrySeconds = 5.0f; // after a failed load, before the next try
    float videoSeconds = 5.0f; // how long a video plays before it pays
};

class DesktopRewardedAds : public RewardedAds {
public:
    static constexpr int kNoVideoCode = 509;
    static constexpr int kAlreadyPlayingCode = 510;

    using Timing = DesktopAdTiming;
    enum class Phase { Loading, Waiting, Ready, Playing, Finished };
    using OpenUrl = std::function<bool(const std::string&)>;

    explicit DesktopRewardedAds(AdAvailability availability, Timing timing = {},
                                AdPlacement reward = {"Virtual Item", 1}, std::string advertiserPage = {},
                                OpenUrl openUrl = {});

    void setClientSideCallbacks(bool on) override { clientSideCallbacks_ = on; }
    std::string advertiserId() override;
    void setUserId(const std::string& id) override { userId_ = id; }
    void validateIntegration() override;
    std::string pluginVersion() const override { return "downtown-desktop-ads 1.1.0"; }

    AdSubscription subscribe(RewardedVideoEvents handlers) override {
        return queue_.subscribe(std::move(handlers));
    }

    bool isRewardedVideoAvailable() const override { return phase_ == Phase::Ready; }
    void showRewardedVideo() override;
    void onApplicationPause(bool paused) override { paused_ = paused; }
    void update(float realSeconds) override;

    // What the video's screen offers: closing it (before the end the reward is lost) and tapping
    // through to the advertiser.
    void closeVideo();
    void clickVideo();

    Phase phase() const { return phase_; }
    bool isPlaying() const { return phase_ == Phase::Playing || phase_ == Phase::Finished; }
    bool rewardEarned() const { return phase_ == Phase::Finished; }
    // Whole seconds left on the video's counter; seconds played, for the picture.
    int secondsLeft() const;
    float secondsPlayed() const { return timing_.videoSeconds - remaining_; }
    const Timing& timing() const { return timing_; }
    const std::string& userId() const { return userId_; }
    bool clientSideCallbacks() const { return clientSideCallbacks_; }

private:
    bool fillNow() const;
    void startLoading();

    AdAvailability availability_;
    Timing timing_;
    AdPlacement reward_;
    std::string advertiserPage_;
    OpenUrl openUrl_;
    AdEventQueue queue_;
    Phase phase_ = Phase::Loading;
    double sinceStart_ = 0.0;
    float phaseLeft_ = 0.0f; // Loading and Waiting
    float remaining_ = 0.0f; // Playing
    bool reportedAvailable_ = false;
    bool paused_ = false;
    bool clientSideCallbacks_ = false;
    std::string userId_;
};

} // namespace platform
