/*
 * Posts ad events for tests to the queue that update() delivers from, so handlers hear nothing
 * until the next update.
 */
#include "platform/FakeRewardedAds.h"

namespace platform {

void FakeRewardedAds::setAvailable(bool available) {
    // Setting the current value again posts no event.
    if (available == available_) return;
    available_ = available;
    queue_.post(AdEvent::availability(available));
}

void FakeRewardedAds::postCompletedVideo(AdPlacement reward) {
    using K = AdEvent::Kind;
    queue_.post(AdEvent::of(K::Opened));
    queue_.post(AdEvent::of(K::Started));
    queue_.post(AdEvent::of(K::Ended));
    queue_.post(AdEvent::rewarded(std::move(reward)));
    queue_.post(AdEvent::of(K::Closed));
}

} // namespace platform
