#pragma once
// Rewarded-video events waiting for the next frame, and the handlers they go to. Both the desktop ad
// network and the test double queue here so that every handler runs on the main thread, in a frame.
#include "platform/RewardedAds.h"

#include <vector>

namespace platform {

struct AdEvent {
    enum class Kind { AvailabilityChanged, Opened, Closed, Started, Ended, Rewarded, ShowFailed, Clicked };
    Kind kind;
    bool available = false; // AvailabilityChanged
    AdPlacement placement;  // Rewarded, Clicked
    AdError error;          // ShowFailed

    static AdEvent availability(bool available) { return {Kind::AvailabilityChanged, available, {}, {}}; }
    static AdEvent of(Kind kind) { return {kind, false, {}, {}}; }
    static AdEvent rewarded(AdPlacement p) { return {Kind::Rewarded, false, std::move(p), {}}; }
    static AdEvent clicked(AdPlacement p) { return {Kind::Clicked, false, std::move(p), {}}; }
    static AdEvent showFailed(AdError e) { return {Kind::ShowFailed, false, {}, std::move(e)}; }
};

class AdEventQueue {
public:
    [[nodiscard]] AdSubscription subscribe(RewardedVideoEvents handlers);
    void post(AdEvent event) { pending_.push_back(std::move(event)); }
    // Delivers what was queued before the call; events posted by a handler wait for the next frame.
    void deliver();
    std::size_t pendingCount() const { return pending_.size(); }

private:
    std::vector<std::weak_ptr<RewardedVideoEvents>> subscribers_;
    std::vector<AdEvent> pending_;
};

} // namespace platform
