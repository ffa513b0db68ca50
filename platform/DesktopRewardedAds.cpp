#include "platform/DesktopRewardedAds.h"

#include "engine/core/Debug.h"

#include <cmath>

namespace platform {

namespace {
constexpr float kEpsilon = 1e-6f;
}

DesktopRewardedAds::DesktopRewardedAds(AdAvailability availability, Timing timing, AdPlacement reward,
                                       std::string advertiserPage, OpenUrl openUrl)
    : availability_(availability), timing_(timing), reward_(std::move(reward)),
      advertiserPage_(std::move(advertiserPage)), openUrl_(std::move(openUrl)) {
    startLoading();
}

std::string DesktopRewardedAds::advertiserId() {
    // What a phone reports when the user has limited ad tracking: the desktop has no advertising id.
    return "00000000-0000-0000-0000-000000000000";
}

void DesktopRewardedAds::validateIntegration() {
    const char* mode = availability_.mode == AdAvailability::Mode::Always  ? "always"
                       : availability_.mode == AdAvailability::Mode::Never ? "never"
                                                                           : "after a delay";
    engine::Debug::log(std::string("Desktop rewarded videos: in-house videos, no network, filled ") + mode);
}

bool DesktopRewardedAds::fillNow() const {
    switch (availability_.mode) {
    case AdAvailability::Mode::Always:
        return true;
    case AdAvailability::Mode::Never:
        return false;
    case AdAvailability::Mode::AfterSeconds:
        return sinceStart_ + kEpsilon >= availability_.seconds;
    }
    return false;
}

void DesktopRewardedAds::startLoading() {
    phase_ = Phase::Loading;
    phaseLeft_ = timing_.loadSeconds;
}

void DesktopRewardedAds::showRewardedVideo() {
    if (isPlaying()) {
        queue_.post(AdEvent::showFailed({kAlreadyPlayingCode, "A rewarded video is already playing"}));
        return;
    }
    if (phase_ != Phase::Ready) {
        queue_.post(AdEvent::showFailed({kNoVideoCode, "No rewarded video available"}));
        return;
    }
    phase_ = Phase::Playing;
    remaining_ = timing_.videoSeconds;
    queue_.post(AdEvent::of(AdEvent::Kind::Opened));
    queue_.post(AdEvent::of(AdEvent::Kind::Started));
    // The one video is spent; the next has to load.
    reportedAvailable_ = false;
    queue_.post(AdEvent::availability(false));
}

void DesktopRewardedAds::closeVideo() {
    if (!isPlaying()) return;
    if (phase_ == Phase::Playing)
        engine::Debug::log("Desktop rewarded videos: closed before the end, no reward");
    else
        // Paid as the player comes back, so the game's reward (which restarts its clock) never runs
        // behind a video still on screen.
        queue_.post(AdEvent::rewarded(reward_));
    queue_.post(AdEvent::of(AdEvent::Kind::Closed));
    startLoading();
}

void DesktopRewardedAds::clickVideo() {
    if (!isPlaying()) return;
    queue_.post(AdEvent::clicked(reward_));
    // Leaving for the advertiser's page: the browser comes up, the video keeps its place.
    if (openUrl_ && !advertiserPage_.empty()) openUrl_(advertiserPage_);
}

void DesktopRewardedAds::update(float realSeconds) {
    sinceStart_ += realSeconds;
    switch (phase_) {
    case Phase::Loading:
        phaseLeft_ -= realSeconds;
        if (phaseLeft_ <= kEpsilon) {
            if (fillNow()) {
                phase_ = Phase::Ready;
                if (!reportedAvailable_) queue_.post(AdEvent::availability(true));
                reportedAvailable_ = true;
            } else {
                phase_ = Phase::Waiting;
                phaseLeft_ = timing_.retrySeconds;
                engine::Debug::log("Desktop rewarded videos: no video to load, trying again in " +
                                   std::to_string(static_cast<int>(std::ceil(timing_.retrySeconds))) + " s");
            }
        }
        break;
    case Phase::Waiting:
        phaseLeft_ -= realSeconds;
        if (phaseLeft_ <= kEpsilon) startLoading();
        break;
    case Phase::Playing:
        // A paused application holds the video where it is, as a phone does when the app loses focus.
        if (!paused_) remaining_ -= realSeconds;
        if (remaining_ <= kEpsilon) {
            remaining_ = 0.0f;
            phase_ = Phase::Finished;
            queue_.post(AdEvent::of(AdEvent::Kind::Ended));
        }
        break;
    case Phase::Ready:
    case Phase::Finished:
        break;
    }
    queue_.deliver();
}

int DesktopRewardedAds::secondsLeft() const {
    return phase_ == Phase::Playing ? static_cast<int>(std::ceil(remaining_ - 1e-4f)) : 0;
}

} // namespace platform
