#pragma once
// Rewarded videos on the desktop: no network, a full-screen panel that counts down a few seconds of
// real time (the game freezes its own clock while a video plays) and then pays the reward.
#include "platform/AdEventQueue.h"
#include "platform/Settings.h"

#include <glm/vec2.hpp>

namespace platform {

class DesktopRewardedAds : public RewardedAds {
public:
    static constexpr int kNoVideoCode = 509;
    static constexpr int kAlreadyPlayingCode = 510;

    explicit DesktopRewardedAds(AdAvailability availability, float videoSeconds = 3.0f,
                                AdPlacement reward = {"Virtual Item", 1});

    void setClientSideCallbacks(bool on) override { clientSideCallbacks_ = on; }
    std::string advertiserId() override;
    void setUserId(const std::string& id) override { userId_ = id; }
    void validateIntegration() override;
    std::string pluginVersion() const override { return "downtown-desktop-ads 1.0.0"; }

    AdSubscription subscribe(RewardedVideoEvents handlers) override {
        return queue_.subscribe(std::move(handlers));
    }

    bool isRewardedVideoAvailable() const override { return available_ && !playing_; }
    void showRewardedVideo() override;
    void onApplicationPause(bool paused) override { paused_ = paused; }
    void update(float realSeconds) override;

    // The panel covers this many pixels (the window's size).
    void setScreenSize(glm::vec2 size) { screen_ = size; }
    bool isPlaying() const { return playing_; }
    const std::string& userId() const { return userId_; }
    bool clientSideCallbacks() const { return clientSideCallbacks_; }
    // Whole seconds left on the panel's counter.
    int secondsLeft() const;

private:
    bool offerNow() const;
    void drawPanel() const;

    AdAvailability availability_;
    float videoSeconds_;
    AdPlacement reward_;
    AdEventQueue queue_;
    glm::vec2 screen_{1280.0f, 720.0f};
    double sinceStart_ = 0.0;
    float remaining_ = 0.0f;
    bool available_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool clientSideCallbacks_ = false;
    std::string userId_;
    std::shared_ptr<void> panel_;
};

} // namespace platform
