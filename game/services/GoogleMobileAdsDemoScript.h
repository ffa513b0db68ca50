#pragma once
// The game's one process-wide service object: first-run values of the saved progress, rewarded
// videos, analytics of screens and events, the store pages and the cross-promotion poster.
#include "engine/anim/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "platform/RewardedAds.h"
#include "platform/WebRequest.h"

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

    // Outside input is bounded: the sheet is a line of text, the picture a poster. Either one slower
    // than this, or larger, is dropped like any failed request.
    static constexpr platform::WebLimits kSheetLimits{64 * 1024, 15'000};
    static constexpr platform::WebLimits kPictureLimits{4u << 20, 20'000};
    // A poster needs no more than this many pixels a side; a bigger picture is not shown.
    static constexpr int kPosterMaxSide = 2048;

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
    void PosterClick();
    void ClosePoster();
    engine::Routine getAllData();
    engine::Routine getTexture();

    // The sheet's fields: split at every comma, empty ones kept, each trimmed of blanks, tabs and
    // line breaks.
    static std::vector<std::string> splitSheet(const std::string& text);
    // The sheet's address with the query "output=tsv" it is always asked with.
    static std::string withTsvQuery(std::string address);
    // Analytics work with or without a live service: some callers reach them without checking.
    static void LogEvent(const std::string& eventname, const std::string& eventAction,
                         const std::string& eventLabel, std::int64_t value);
    static void LogScreen(const std::string& eventname);

private:
    void subscribeRewardedVideo();
    platform::AdSubscription subscription_;
    std::shared_ptr<platform::WebRequest> sheetRequest_, pictureRequest_;
    bool live_ = false; // this copy became the instance (later copies remove themselves)
};

} // namespace game
