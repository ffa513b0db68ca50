#include "game/services/GoogleMobileAdsDemoScript.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"
#include "engine/store/Prefs.h"
#include "game/frontend/BGSound.h"
#include "game/missions/MissionControl.h"
#include "platform/Platform.h"

namespace game {

using engine::Debug;
using engine::Prefs;

GoogleMobileAdsDemoScript::GoogleMobileAdsDemoScript()
    : applink(platform::Platform::settings().storePage),
      base_urlget(platform::Platform::settings().promotionSheet) {}

void GoogleMobileAdsDemoScript::Awake() {
    if (instance && instance.get() != this) {
        engine::destroy(gameObject());
        return;
    }
    instance = this;
    live_ = true;
    engine::dontDestroyOnLoad(gameObject());
    engine::QualitySettings::setQualityLevel(5);

    // The first launch after installation writes the starting progress; "FirstTime" goes last, so an
    // interrupted first launch simply writes it all again.
    if (Prefs::getInt("FirstTime") == 0) {
        Prefs::setInt("Total_Money", 500);
        Prefs::setInt("PISTOL_PURCHASE", 1);
        Prefs::setInt("PISTOL_AMO", 36);
        Prefs::setInt("AK_47_AMO", 100);
        Prefs::setInt("SINGLE_MACHINEGUN_AMO", 200);
        Prefs::setInt("Mission", 1);
        Prefs::setInt("FirstTime", 123456);
    }
    LogScreen("Home_Screen");
}

void GoogleMobileAdsDemoScript::Start() {
    if (!live_) return;
    platform::RewardedAds& ads = platform::Platform::ads();
    ads.setClientSideCallbacks(true);
    const std::string id = ads.advertiserId();
    Debug::log(id);
    Debug::log("Running the integration check");
    ads.validateIntegration();
    ads.setUserId(id);
    Debug::log("Ad plug-in version " + ads.pluginVersion());
    subscribeRewardedVideo();
}

void GoogleMobileAdsDemoScript::OnDestroy() {
    subscription_.reset();
    if (instance.get() == this) instance = nullptr;
}

void GoogleMobileAdsDemoScript::subscribeRewardedVideo() {
    platform::RewardedVideoEvents on;
    on.availabilityChanged = [](bool available) {
        Debug::log(std::string("I got RewardedVideoAvailabilityChangedEvent, value = ") +
                   (available ? "True" : "False"));
    };
    on.opened = [] {
        Debug::log("I got RewardedVideoAdOpenedEvent");
        engine::AudioListener::setPause(true);
        engine::Time::setTimeScale(0.0f);
    };
    on.rewarded = [](const platform::AdPlacement& p) {
        Debug::log("I got RewardedVideoAdRewardedEvent, amount = " + std::to_string(p.rewardAmount) +
                   " name = " + p.rewardName);
        if (life)
            missionControl::RewardLife();
        else
            missionControl::RewardEnergy();
    };
    on.closed = [] {
        Debug::log("I got RewardedVideoAdClosedEvent");
        engine::AudioListener::setPause(false);
        engine::Time::setTimeScale(1.0f);
    };
    on.started = [] { Debug::log("I got RewardedVideoAdStartedEvent"); };
    on.ended = [] { Debug::log("I got RewardedVideoAdEndedEvent"); };
    on.showFailed = [](const platform::AdError& e) {
        Debug::log("I got RewardedVideoAdShowFailedEvent, code :  " + std::to_string(e.code) +
                   ", description : " + e.description);
    };
    on.clicked = [](const platform::AdPlacement& p) {
        Debug::log("I got RewardedVideoAdClickedEvent, name = " + p.rewardName);
    };
    subscription_ = platform::Platform::ads().subscribe(std::move(on));
}

void GoogleMobileAdsDemoScript::OnApplicationPause(bool paused) {
    if (live_) platform::Platform::ads().onApplicationPause(paused);
}

void GoogleMobileAdsDemoScript::Show_R() {
    platform::RewardedAds& ads = platform::Platform::ads();
    if (ads.isRewardedVideoAvailable()) {
        ads.showRewardedVideo();
        return;
    }
    engine::Animation* panel = missionControl::TryAgainCanvas();
    if (!panel) return;
    if (engine::AnimationState* s = panel->state("TryAgain")) s->speed = 1.0f;
    panel->play("TryAgain");
}

void GoogleMobileAdsDemoScript::RateUs() {
    platform::Platform::urls().open(applink);
}

void GoogleMobileAdsDemoScript::MoreGames() {
    platform::Platform::urls().open(platform::Platform::settings().publisherPage);
}

void GoogleMobileAdsDemoScript::BTSound() {
    playClickSound();
}

void GoogleMobileAdsDemoScript::LogEvent(const std::string& eventname, const std::string& eventAction,
                                         const std::string& eventLabel, std::int64_t) {
    platform::Platform::analytics().logEvent(eventname, {{eventAction, eventLabel}});
}

void GoogleMobileAdsDemoScript::LogScreen(const std::string& eventname) {
    platform::Platform::analytics().logScreen(eventname);
}

} // namespace game

using game::GoogleMobileAdsDemoScript;
DT_REGISTER(GoogleMobileAdsDemoScript, engine::Behaviour) {
    DT_FIELDS(c, bg, posterImage, applink, MainString, splitedString, applinkURL, texturelinkURL,
              marketingAppName, base_urlget);
    DT_STATICS(c, instance, life);
    c.staticProperty("Instance",
                     [] { return static_cast<engine::Object*>(GoogleMobileAdsDemoScript::Instance()); });
    DT_OPS(c, Show_R, RateUs, MoreGames, BTSound);
}
