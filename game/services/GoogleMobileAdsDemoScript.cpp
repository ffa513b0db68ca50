/*
 * Runs the game's outside services from one object that outlives scene changes. Awake claims the
 * static instance and seeds the saved progress; Start, on that copy alone, sets up the ad plug-in,
 * subscribes to its events and begins the download chain. The chain runs from getAllData, which
 * takes a picture address, a store address and a name from a comma-separated sheet, to getTexture,
 * which puts the picture on the poster and plays its opening clip. Show_R merely asks for a video:
 * the reward comes later through the subscribed callbacks, which read the static life to choose
 * what to grant.
 */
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
#include "game/services/RewardedVideoPanel.h"
#include "platform/Platform.h"

#include <algorithm>
#include <string_view>

namespace game {

using engine::Debug;
using engine::Prefs;

namespace {

// The sheet is outside text: the log shows it, but not its control characters (a terminal showing
// the log would act on escape sequences).
std::string printable(const std::string& text) {
    std::string out = text;
    // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 letters, would
    // be negative there, count as below 0x20 and turn into question marks.
    for (char& c : out)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f)
            c = '?';
    return out;
}

} // namespace

GoogleMobileAdsDemoScript::GoogleMobileAdsDemoScript()
    : applink(platform::Platform::settings().storePage),
      base_urlget(withTsvQuery(platform::Platform::settings().promotionSheet)) {}

void GoogleMobileAdsDemoScript::Awake() {
    // A later copy removes its whole game object. Returning here leaves its live_ false, so Start
    // and OnApplicationPause do nothing on it should they still run before it is gone.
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
        // An absent key has to read as 0 for a fresh installation to reach this branch.
        Prefs::setInt("Total_Money", 500);
        Prefs::setInt("PISTOL_PURCHASE", 1);
        Prefs::setInt("PISTOL_AMO", 36);
        Prefs::setInt("AK_47_AMO", 100);
        Prefs::setInt("SINGLE_MACHINEGUN_AMO", 200);
        Prefs::setInt("Mission", 1);
        // The test above compares this with zero alone, so the exact number carries no meaning
        // there.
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
    // The desktop's network has no screen of its own: the service carries one, over every scene.
    if (RewardedVideoPanel::desktopAds() && !gameObject().getComponent<RewardedVideoPanel>())
        gameObject().addComponent<RewardedVideoPanel>();
    startRoutine("getAllData", getAllData());
}

// The comparison protects the live service: a duplicate is destroyed while the first copy is still
// in use, and clearing instance then would leave callers without one.
void GoogleMobileAdsDemoScript::OnDestroy() {
    subscription_.reset();
    if (instance.get() == this) instance = nullptr;
}

// Fills a table of handlers and hands it to the ad service; subscription_ holds the result until
// OnDestroy resets it. The handlers capture nothing and work through statics, so none of them
// holds a pointer to this object.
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
    // The placement's amount and name go to the log and do not affect the grant. life is read when
    // the reward arrives, not when the video is requested, so it must be set before Show_R and
    // left alone until then.
    on.rewarded = [](const platform::AdPlacement& p) {
        Debug::log("I got RewardedVideoAdRewardedEvent, amount = " + std::to_string(p.rewardAmount) +
                   " name = " + p.rewardName);
        if (life)
            missionControl::RewardLife();
        else
            missionControl::RewardEnergy();
    };
    // Undoes both changes made by opened. The time scale returns to exactly 1, whatever it was
    // before the video.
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

// Returns as soon as a video has been requested. With none available it plays the "TryAgain" panel
// instead, first setting the clip's speed to 1 so that a speed left from earlier use does not
// carry over. Without a panel nothing happens.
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

// Sets the fragment aside, adds the parameter to the query and puts the fragment back, since text
// after '#' is not part of the query. "s?a=1#x" becomes "s?a=1&output=tsv#x", and plain "s"
// becomes "s?output=tsv".
std::string GoogleMobileAdsDemoScript::withTsvQuery(std::string address) {
    const std::size_t hash = address.find('#');
    const std::string fragment = hash == std::string::npos ? "" : address.substr(hash);
    // With no '#', hash is npos, the largest size_t, so the minimum is the present length and
    // nothing is cut.
    address.resize(std::min(hash, address.size()));
    const std::size_t query = address.find('?');
    if (query != std::string::npos) {
        // Already asked for as tab-separated text: leave it as the build wrote it.
        const std::string q = "&" + address.substr(query + 1) + "&";
        // The '&' put at both ends of the query lets this match a whole parameter in any position:
        // "output=tsv" alone is found, while "output=tsvx" is not.
        if (q.find("&output=tsv&") != std::string::npos) return address + fragment;
    }
    return address + (query == std::string::npos ? "?" : "&") + "output=tsv" + fragment;
}

// " a , ,b" gives "a", "" and "b". The result has at least one field, as even an empty text yields
// a single empty one.
std::vector<std::string> GoogleMobileAdsDemoScript::splitSheet(const std::string& text) {
    auto trim = [](std::string_view f) {
        constexpr std::string_view blank = " \t\r\n\v\f";
        const std::size_t a = f.find_first_not_of(blank);
        if (a == std::string_view::npos) return std::string();
        return std::string(f.substr(a, f.find_last_not_of(blank) - a + 1));
    };
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        // For the last field comma is npos; the huge length that results is cut by substr to what
        // remains. After a trailing comma from equals the text's size, which substr still accepts,
        // giving an empty field.
        fields.push_back(trim(std::string_view(text).substr(from, comma - from)));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return fields;
}

// Fetches the sheet and, if it is usable, starts the picture download. A failed request, an empty
// text or fewer than three fields ends the chain here, with the poster still closed.
engine::Routine GoogleMobileAdsDemoScript::getAllData() {
    sheetRequest_ = platform::Platform::web().get(base_urlget, kSheetLimits);
    // The wait holds a plain pointer: the member keeps the request alive, and a routine stopped at
    // this wait must not have to release anything its awaited expression owns.
    co_await engine::waitUntil([r = sheetRequest_.get()] { return r->isDone(); });
    // Moving the request into a local empties the member and lets the request go on every way out
    // below.
    const auto request = std::move(sheetRequest_);
    if (!request->error().empty()) {
        Debug::log("Error : " + request->error());
        Debug::log("Not Connected");
        co_return;
    }
    MainString = request->text();
    Debug::log("Data : " + printable(MainString));
    if (MainString.empty()) co_return;
    splitedString = splitSheet(MainString);
    // Guards the three indexed reads: "x,y" has two fields and stops here. Fields past the third
    // are ignored.
    if (splitedString.size() < 3) co_return;
    texturelinkURL = splitedString[0];
    applinkURL = splitedString[1];
    marketingAppName = splitedString[2];
    // Started after the fields are stored, because getTexture reads its address and applinkURL
    // from the members.
    startRoutine("getTexture", getTexture());
}

engine::Routine GoogleMobileAdsDemoScript::getTexture() {
    pictureRequest_ = platform::Platform::web().getImage(texturelinkURL, kPictureLimits);
    co_await engine::waitUntil([r = pictureRequest_.get()] { return r->isDone(); });
    std::string error = pictureRequest_->error();
    const auto& picture = pictureRequest_->texture();
    // The request's limit counts bytes, and a small compressed file can still unpack to a huge
    // picture, so the sides are checked too. 2048 x 2048 passes; 2049 x 10 becomes an error and
    // takes the same path as a failed download.
    if (error.empty() && picture && (picture->width() > kPosterMaxSide || picture->height() > kPosterMaxSide))
        error = texturelinkURL + ": the picture is " + std::to_string(picture->width()) + " x " +
                std::to_string(picture->height()) + " pixels, more than a poster's " +
                std::to_string(kPosterMaxSide) + " a side";
    if (error.empty()) {
        marketingTexture = picture;
        // When the sheet advertises this game's own store page, the poster stays closed. Both
        // references are tested because the card belongs to the menu scene and may be gone by the
        // time the picture arrives.
        if (applink != applinkURL) {
            if (engine::RawImage* image = posterImage.get()) image->texture = marketingTexture;
            if (engine::Animation* panel = bg.get()) panel->play("Open");
        }
    } else {
        Debug::logWarning("error:" + error);
    }
    // Comes last because picture may refer into the request; marketingTexture shares ownership and
    // keeps the pixels alive.
    pictureRequest_.reset();
}

void GoogleMobileAdsDemoScript::PosterClick() {
    BTSound();
    platform::Platform::urls().open(applinkURL);
    LogEvent(marketingAppName, "OpenLink", "Clicked", 0);
    if (engine::Animation* panel = bg.get()) panel->play("Close");
}

void GoogleMobileAdsDemoScript::ClosePoster() {
    BTSound();
    if (engine::Animation* panel = bg.get()) panel->play("Close");
}

// The action becomes the parameter's name and the label its value: a poster tap sends an event
// named after the advertised game, with "OpenLink" set to "Clicked".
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
    // PosterPanel binds its buttons to "PosterClick" and "ClosePoster" as strings, so renaming
    // either method means changing those too.
    DT_OPS(c, Show_R, RateUs, MoreGames, BTSound, PosterClick, ClosePoster);
}
