#include "platform/DesktopRewardedAds.h"

#include "engine/core/Debug.h"
#include "engine/render/Draw2D.h"

#include <cmath>

namespace platform {

DesktopRewardedAds::DesktopRewardedAds(AdAvailability availability, float videoSeconds, AdPlacement reward)
    : availability_(availability), videoSeconds_(videoSeconds), reward_(std::move(reward)) {}

std::string DesktopRewardedAds::advertiserId() {
    // What a phone reports when the user has limited ad tracking: the desktop has no advertising id.
    return "00000000-0000-0000-0000-000000000000";
}

void DesktopRewardedAds::validateIntegration() {
    const char* mode = availability_.mode == AdAvailability::Mode::Always  ? "always"
                       : availability_.mode == AdAvailability::Mode::Never ? "never"
                                                                           : "after a delay";
    engine::Debug::log(std::string("Desktop rewarded videos: in-house panel, no network, available ") + mode);
}

bool DesktopRewardedAds::offerNow() const {
    switch (availability_.mode) {
    case AdAvailability::Mode::Always:
        return true;
    case AdAvailability::Mode::Never:
        return false;
    case AdAvailability::Mode::AfterSeconds:
        return sinceStart_ + 1e-6 >= availability_.seconds;
    }
    return false;
}

void DesktopRewardedAds::showRewardedVideo() {
    if (playing_) {
        queue_.post(AdEvent::showFailed({kAlreadyPlayingCode, "A rewarded video is already playing"}));
        return;
    }
    if (!available_) {
        queue_.post(AdEvent::showFailed({kNoVideoCode, "No rewarded video available"}));
        return;
    }
    playing_ = true;
    remaining_ = videoSeconds_;
    queue_.post(AdEvent::of(AdEvent::Kind::Opened));
    queue_.post(AdEvent::of(AdEvent::Kind::Started));
    panel_ = engine::Draw2D::addProducer([this] { drawPanel(); });
}

void DesktopRewardedAds::update(float realSeconds) {
    sinceStart_ += realSeconds;
    if (const bool offer = offerNow(); offer != available_) {
        available_ = offer;
        queue_.post(AdEvent::availability(offer));
    }
    // A paused application holds the video where it is, as a phone does when the app loses focus.
    if (playing_ && !paused_) {
        remaining_ -= realSeconds;
        if (remaining_ <= 1e-6f) {
            playing_ = false;
            panel_.reset();
            queue_.post(AdEvent::of(AdEvent::Kind::Ended));
            queue_.post(AdEvent::rewarded(reward_));
            queue_.post(AdEvent::of(AdEvent::Kind::Closed));
        }
    }
    queue_.deliver();
}

int DesktopRewardedAds::secondsLeft() const {
    return playing_ ? static_cast<int>(std::ceil(remaining_ - 1e-4f)) : 0;
}

void DesktopRewardedAds::drawPanel() const {
    if (!playing_) return;
    engine::Quad2D shade;
    shade.min = {0.0f, 0.0f};
    shade.max = screen_;
    shade.colour = {0.04f, 0.04f, 0.06f, 1.0f};
    engine::Draw2D::quad(shade);
    engine::Text2D label;
    label.min = {0.0f, 0.0f};
    label.max = screen_;
    label.text = "Rewarded video \u2014 " + std::to_string(secondsLeft());
    label.size = screen_.y / 12.0f;
    label.horizontal = engine::TextAlign::Middle;
    label.vertical = engine::TextAlign::Middle;
    label.wrap = false;
    engine::Draw2D::text(label);
}

} // namespace platform
