#pragma once
// The game's one process-wide service object: first-run values of the saved progress, rewarded
// videos, and analytics of screens and events.
#include "engine/anim/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "platform/RewardedAds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

class GoogleMobileAdsDemoScript : public engine::Behaviour {
public:
    static inline engine::Ref<GoogleMobileAdsDemoScript> instance;
    static GoogleMobileAdsDemoScript* Instance() { return instance.get(); }
    static inline bool life = true;

    engine::Ref<engine::Animation> bg;
    engine::Ref<engine::RawImage> posterImage;
    std::string applink;
    std::string MainString;
    std::vector<std::string> splitedString;
    std::string applinkURL;
    std::string texturelinkURL;
    std::shared_ptr<engine::Texture> marketingTexture;
    std::string marketingAppName;
    std::string base_urlget;

    GoogleMobileAdsDemoScript();
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void Show_R();
    void RateUs();
    void MoreGames();
    void BTSound();
    // Analytics work with or without a live service: some callers reach them without checking.
    static void LogEvent(const std::string& eventname, const std::string& eventAction,
                         const std::string& eventLabel, std::int64_t value);
    static void LogScreen(const std::string& eventname);

private:
    void subscribeRewardedVideo();
    platform::AdSubscription subscription_;
    bool live_ = false; // this copy became the instance (later copies remove themselves)
};

} // namespace game
