// The outside pages: the portal in a browser tab over the game (every Java reference let go, in
// reverse order, also on failure), the social pages preferring the Facebook app when it is installed,
// and the in-app browser of the other phone platform, which this build does not have.
#include "MissionWorld.h"
#include "engine/core/Debug.h"
#include "game/services/CustomTabs.h"
#include "game/services/GameZop.h"
#include "game/services/SFSafariView.h"
#include "game/services/SocialLinks.h"
#include "platform/EmulatedJavaBridge.h"
#include "platform/RecordingUrlOpener.h"

#include <gtest/gtest.h>

using game::GameZop;
using game::SocialLinks;
using R = platform::AnalyticsRecord;

namespace {

// The platform doubles with the emulated bridge listing `packages`, and the build's addresses.
struct LinkWorld {
    platform::MemoryAnalytics* analytics = new platform::MemoryAnalytics;
    platform::RecordingUrlOpener* urls = new platform::RecordingUrlOpener;
    platform::EmulatedJavaBridge* java = nullptr;
    std::unique_ptr<platform::Platform::Scope> scope;

    explicit LinkWorld(std::vector<std::string> packages = {}) {
        platform::PlatformServices s;
        s.settings.installedPackages = std::move(packages);
        s.settings.gamesPortal = "https://www.gamezop.com/?id=downtown";
        s.analytics.reset(analytics);
        s.urls.reset(urls);
        scope = std::make_unique<platform::Platform::Scope>(std::move(s));
        java = &dynamic_cast<platform::EmulatedJavaBridge&>(platform::Platform::java());
    }
    const platform::Settings& settings() const { return platform::Platform::settings(); }
};

} // namespace

TEST(CustomTabs, OpensTheAddressAndReleasesEveryReferenceInReverse) {
    LinkWorld w;
    game::CustomTabs::LaunchURL("https://games.example/portal");
    EXPECT_EQ(w.urls->opened, std::vector<std::string>{"https://games.example/portal"});
    EXPECT_EQ(w.java->liveCount(), 0u);
    ASSERT_EQ(w.java->acquired().size(), 6u);
    const std::vector<platform::JavaRef> reversed(w.java->acquired().rbegin(), w.java->acquired().rend());
    EXPECT_EQ(w.java->released(), reversed);
    // Acquired as the launch takes them: player class, activity, builder, intent, Uri class, address.
    const std::vector<std::string> kinds = {"class com.downtown.engine.GamePlayer",
                                            "android.app.Activity",
                                            "androidx.browser.customtabs.CustomTabsIntent$Builder",
                                            "androidx.browser.customtabs.CustomTabsIntent",
                                            "class android.net.Uri",
                                            "android.net.Uri"};
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(w.java->describe(w.java->acquired()[i]).rfind(kinds[i] + " #", 0), 0u) << i;
}

TEST(GameZop, ATapOpensThePortalThenRecordsOneEventAndAFailedTabRecordsNone) {
    LinkWorld w;
    engine::Engine engine;
    auto* zop = engine::GameObject::create("GameZop")->addComponent<GameZop>();
    EXPECT_EQ(zop->str, w.settings().gamesPortal);
    zop->GameZopClick();
    EXPECT_EQ(w.urls->opened, std::vector<std::string>{w.settings().gamesPortal});
    const std::vector<R> one = {{R::Kind::Event, "GameZop_Click", {{"in game play other game", "GameZop"}}}};
    EXPECT_EQ(w.analytics->records, one);

    // A tab that cannot open (no browser takes the address): nothing recorded, nothing held, the
    // game goes on with a warning.
    zop->str = "intent://not-a-web-page";
    const std::size_t from = engine::Debug::lines().size();
    EXPECT_NO_THROW(zop->GameZopClick());
    EXPECT_EQ(w.analytics->records, one);
    EXPECT_EQ(w.java->liveCount(), 0u);
    EXPECT_TRUE(engine::Debug::contains("ActivityNotFoundException", from));
}

TEST(GameZop, SafariDoneLogsTheMessageAndResumesSound) {
    LinkWorld w;
    engine::Engine engine;
    auto* zop = engine::GameObject::create("GameZop")->addComponent<GameZop>();
    for (const char* msg : {"dismissed", ""}) {
        engine::AudioListener::setPause(true);
        const std::size_t from = engine::Debug::lines().size();
        zop->SafariDone(msg);
        EXPECT_FALSE(engine::AudioListener::pause()) << msg;
        EXPECT_TRUE(engine::Debug::contains(std::string("SafariDone ::: ") + msg, from));
    }
}

TEST(SocialLinks, FacebookPrefersTheAppWhenItsExactPackageIsInstalled) {
    struct Case {
        std::vector<std::string> packages;
        bool appPreferred;
    };
    const Case cases[] = {
        {{}, false},
        {{"com.facebook.katana"}, true},
        {{"com.android.chrome", "com.facebook.katana", "org.example"}, true},
        {{"com.facebook.katana.beta", "com.facebook.orca", "com.facebook.katan"}, false},
    };
    for (const Case& c : cases) {
        LinkWorld w(c.packages);
        EXPECT_EQ(SocialLinks::checkPackageAppIsPresent("com.facebook.katana"), c.appPreferred);
        SocialLinks::FacebookLike();
        EXPECT_EQ(w.java->liveCount(), 0u);
        std::vector<std::string> asked;
        if (c.appPreferred) asked.push_back(w.settings().facebookAppPage);
        // The desktop's handler opens web addresses only, so the app's link falls back to the web page.
        asked.push_back(w.settings().facebookPage);
        EXPECT_EQ(w.urls->requested, asked);
        EXPECT_EQ(w.urls->opened, std::vector<std::string>{w.settings().facebookPage});
    }
}

TEST(SocialLinks, InstagramOpensTheWebPageAndNeitherButtonRecordsAnything) {
    LinkWorld w({"com.instagram.android"});
    SocialLinks::InstagramFollow();
    EXPECT_EQ(w.urls->opened, std::vector<std::string>{w.settings().instagramPage});
    EXPECT_TRUE(w.analytics->records.empty());
}

TEST(SFSafariView, DoesNothingInThisBuild) {
    LinkWorld w;
    game::SFSafariView::LaunchUrl("https://example.org/");
    game::SFSafariView::Dismiss();
    EXPECT_TRUE(w.urls->requested.empty());
    EXPECT_TRUE(w.java->acquired().empty());
}
