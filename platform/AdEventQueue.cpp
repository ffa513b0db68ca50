/*
 * Holds posted ad events until deliver() hands them, in the order posted, to the handlers still
 * subscribed. The queue keeps only weak pointers to the handlers, so the subscription returned to
 * the caller is what keeps them alive, and dropping it is how one unsubscribes.
 */
#include "platform/AdEventQueue.h"

namespace platform {

AdSubscription AdEventQueue::subscribe(RewardedVideoEvents handlers) {
    auto owned = std::make_shared<RewardedVideoEvents>(std::move(handlers));
    subscribers_.push_back(owned);
    return owned;
}

void AdEventQueue::deliver() {
    if (pending_.empty()) return;
    // Taken out first, so that a handler calling post() adds to `pending_` and not to the list
    // being walked.
    const auto events = std::move(pending_);
    pending_.clear();
    for (const AdEvent& e : events) {
        std::erase_if(subscribers_, [](const auto& w) { return w.expired(); });
        // Walks a copy because a handler may subscribe, which could move the vector's storage
        // mid-loop. The newcomer hears from the next event on.
        const auto subscribers = subscribers_;
        for (const auto& weak : subscribers) {
            // A handler may drop another subscription while we deliver; a dropped one hears nothing more.
            const auto h = weak.lock();
            // From here `h` keeps the handlers alive through the call, even if one drops its own
            // subscription.
            if (!h) continue;
            switch (e.kind) {
            case AdEvent::Kind::AvailabilityChanged:
                if (h->availabilityChanged) h->availabilityChanged(e.available);
                break;
            case AdEvent::Kind::Opened:
                if (h->opened) h->opened();
                break;
            case AdEvent::Kind::Closed:
                if (h->closed) h->closed();
                break;
            case AdEvent::Kind::Started:
                if (h->started) h->started();
                break;
            case AdEvent::Kind::Ended:
                if (h->ended) h->ended();
                break;
            case AdEvent::Kind::Rewarded:
                if (h->rewarded) h->rewarded(e.placement);
                break;
            case AdEvent::Kind::ShowFailed:
                if (h->showFailed) h->showFailed(e.error);
                break;
            case AdEvent::Kind::Clicked:
                if (h->clicked) h->clicked(e.placement);
                break;
            }
        }
    }
}

} // namespace platform
