#pragma once
// The screen of a desktop rewarded video: over everything, a short advert for the publisher's games
// painted in code and panning slowly, the seconds left until the reward, a progress bar, a close
// button and a tap-through button. It follows the desktop ad network's state; on a phone the ad
// network draws its own screen and this panel never shows.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/FilledImage.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace platform {
class DesktopRewardedAds;
}

namespace game {

class RewardedVideoPanel : public engine::Behaviour {
public:
    // Above every other canvas: a video covers the whole game.
    static constexpr int kSortingOrder = 100;

    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::Text> countdownText;
    engine::Ref<engine::FilledImage> progress;
    engine::Ref<engine::RawImage> picture;

    void Awake() override;
    void Update() override;

    // The desktop network the panel shows, if that is the one installed.
    static platform::DesktopRewardedAds* desktopAds();

    void CloseVideo();
    void ClickVideo();

private:
    int shownSeconds_ = -1;
    bool shownEarned_ = false;
};

} // namespace game
