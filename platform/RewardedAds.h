#pragma once
// The rewarded-video mediation network as the game sees it: set-up calls, availability, showing a
// video, and the events it reports back, always on the main thread during a frame.
#include <functional>
#include <memory>
#include <string>

namespace platform {

// What a completed video pays, as the ad network names it.
struct AdPlacement {
    std::string rewardName;
    int rewardAmount = 0;
    bool operator==(const AdPlacement&) const = default;
};

struct AdError {
    int code = 0;
    std::string description;
    bool operator==(const AdError&) const = default;
};

// Handlers for the rewarded-video events; any may be left empty.
struct RewardedVideoEvents {
    std::function<void(bool available)> availabilityChanged;
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void()> started;
    std::function<void()> ended;
    std::function<void(const AdPlacement&)> rewarded;
    std::function<void(const AdError&)> showFailed;
    std::function<void(const AdPlacement&)> clicked;
};

// Keeps a set of handlers subscribed; dropping it unsubscribes them.
using AdSubscription = std::shared_ptr<void>;

class RewardedAds {
public:
    virtual ~RewardedAds() = default;

    virtual void setClientSideCallbacks(bool on) = 0;
    virtual std::string advertiserId() = 0;
    virtual void setUserId(const std::string& id) = 0;
    virtual void validateIntegration() = 0;
    virtual std::string pluginVersion() const = 0;

    [[nodiscard]] virtual AdSubscription subscribe(RewardedVideoEvents handlers) = 0;

    virtual bool isRewardedVideoAvailable() const = 0;
    virtual void showRewardedVideo() = 0;
    virtual void onApplicationPause(bool paused) = 0;

    // Called once a frame by the platform's frame hook with the frame's real (unscaled) time: advance
    // whatever plays and deliver queued events.
    virtual void update(float realSeconds) = 0;
};

} // namespace platform
