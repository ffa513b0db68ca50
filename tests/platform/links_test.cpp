/*
 * Tests the services between the game and its surroundings: URL openers, an emulated Java bridge,
 * network and ads, and the set that holds them. Two helpers drive the bridge through JavaLocal
 * holders, so tests can compare the references taken with those given back. Platform's static
 * accessors serve whichever set the innermost Platform::Scope installed, and ending a scope
 * restores the one before. Tests that look for a message clear the Debug log beforehand, so that
 * an older message cannot satisfy them.
 */
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "platform/DesktopNetwork.h"
#include "platform/EmulatedJavaBridge.h"
#include "platform/FakeNetwork.h"
#include "platform/FakeRewardedAds.h"
#include "platform/MemoryAnalytics.h"
#include "platform/Platform.h"
#include "platform/PlatformFrameHook.h"
#include "platform/RecordingUrlOpener.h"
#include "platform/XdgUrlOpener.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using platform::EmulatedJavaBridge;
using platform::JavaArg;
using platform::JavaBridge;
using platform::JavaException;
using platform::JavaLocal;
using platform::JavaRef;
using platform::Platform;

namespace {

// Returns an empty folder for this process and name, deleting whatever an earlier run left there.
// The caller removes it at the end.
fs::path scratch(const std::string& name) {
    auto dir = fs::temp_directory_path() / ("downtown-platform-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Binary mode keeps the bytes as they are. A missing file reads as an empty string, so a handler
// that never ran shows up as a mismatch.
std::string readAll(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The way the game opens a custom tab: every reference it takes is released in reverse order.
void launchInCustomTab(JavaBridge& java, const std::string& url) {
    // Six references are taken here, from player to uri. C++ destroys locals in reverse order of
    // declaration, also when a call throws, so the order of these lines is what the release tests
    // measure.
    JavaLocal player(java, java.findClass(JavaBridge::kPlayerClass));
    JavaLocal activity(java, java.getStatic(player, "currentActivity"));
    JavaLocal builder(java, java.construct("androidx.browser.customtabs.CustomTabsIntent$Builder", {}));
    JavaLocal intent(java, java.call(builder, "build", {}));
    JavaLocal uriClass(java, java.findClass("android.net.Uri"));
    JavaLocal uri(java, java.callStatic(uriClass, "parse", {JavaArg{url}}));
    java.call(intent, "launchUrl", {JavaArg{activity.get()}, JavaArg{uri.get()}});
}

bool packageInstalled(JavaBridge& java, const std::string& package) {
    JavaLocal player(java, java.findClass(JavaBridge::kPlayerClass));
    JavaLocal activity(java, java.getStatic(player, "currentActivity"));
    JavaLocal manager(java, java.call(activity, "getPackageManager", {}));
    JavaLocal list(java, java.call(manager, "getInstalledPackages", {JavaArg{0}}));
    const int n = std::get<int>(java.call(list, "size", {}));
    for (int i = 0; i < n; ++i) {
        // Released at the end of each turn, so a long list holds one entry at a time. The early
        // return releases it too, along with the four references outside the loop.
        JavaLocal info(java, java.call(list, "get", {JavaArg{i}}));
        if (std::get<std::string>(java.getField(info, "packageName")) == package) return true;
    }
    return false;
}

} // namespace

TEST(XdgUrlOpener, SpawnsTheHandlerWithTheAddressAsOneArgument) {
    const auto dir = scratch("opener");
    const auto record = dir / "args.txt";
    const auto handler = dir / "fake-open";
    // The recorder writes each argument on its own line; a shell reading the address would instead
    // have run the command substitution and split the words.
    std::ofstream(handler) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << record.string()
                           << "'; done\n";
    // A newly written file has no execute permission, and the script is started by its path.
    fs::permissions(handler, fs::perms::owner_all);
    platform::XdgUrlOpener opener(handler.string());
    // Spaces, $(...), a semicolon, backticks and & all mean something to a shell, so an address
    // that passes through one cannot arrive unchanged.
    const std::string tricky =
        "https://example.org/a b?q=$(touch " + (dir / "pwned").string() + ");x=`id`&y=1";
    ASSERT_TRUE(opener.open(tricky));
    // The handler is a separate process; reading the record before it ends could find the file
    // missing or half written.
    opener.waitForHandlers();
    // One line means one argument: an address split at its space would leave two.
    EXPECT_EQ(readAll(record), tricky + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    fs::remove_all(dir);
}

TEST(XdgUrlOpener, RefusesOtherSchemesAndReportsAMissingHandler) {
    // The absent handler tells two failures apart. A wrong scheme logs "refused", while an https
    // address passes the scheme check and then logs "cannot start".
    platform::XdgUrlOpener opener("downtown-no-such-url-handler");
    for (const char* url : {"file:///etc/passwd", "fb://page/1", "javascript:alert(1)", "mailto:a@b.c", ""}) {
        // Cleared for each address, or the first refusal would satisfy the check for the rest.
        engine::Debug::clear();
        EXPECT_FALSE(opener.open(url)) << url;
        EXPECT_TRUE(engine::Debug::contains("refused")) << url;
    }
    engine::Debug::clear();
    EXPECT_FALSE(opener.open("https://example.org/"));
    EXPECT_TRUE(engine::Debug::contains("cannot start downtown-no-such-url-handler"));
}

TEST(RecordingUrlOpener, KeepsEveryAddressAndTheSameRule) {
    platform::RecordingUrlOpener urls;
    // The scheme is matched without regard to case, and the address is kept as it was given. A
    // refused address is listed in requested but not in opened.
    EXPECT_TRUE(urls.open("HTTPS://Example.org/x"));
    EXPECT_FALSE(urls.open("fb://page/1"));
    EXPECT_EQ(urls.requested, (std::vector<std::string>{"HTTPS://Example.org/x", "fb://page/1"}));
    EXPECT_EQ(urls.opened, std::vector<std::string>{"HTTPS://Example.org/x"});
}

TEST(EmulatedJavaBridge, CustomTabOpensTheAddressAndEveryReferenceIsReleasedInReverse) {
    platform::RecordingUrlOpener urls;
    // The bridge is given a callback, not the opener itself. It captures urls by reference, so
    // urls must be declared first and outlive the bridge.
    EmulatedJavaBridge java([&](const std::string& u) { return urls.open(u); });
    launchInCustomTab(java, "https://games.example/portal");
    EXPECT_EQ(urls.opened, std::vector<std::string>{"https://games.example/portal"});
    EXPECT_EQ(java.liveCount(), 0u);
    std::vector<JavaRef> reversed(java.acquired().rbegin(), java.acquired().rend());
    EXPECT_EQ(java.released(), reversed);
    // Gives the comparison above its weight, since two empty lists would also match.
    EXPECT_EQ(java.acquired().size(), 6u);
}

TEST(EmulatedJavaBridge, AFailedLaunchStillReleasesAndPassesTheErrorOn) {
    platform::RecordingUrlOpener urls;
    EmulatedJavaBridge java([&](const std::string& u) { return urls.open(u); });
    try {
        launchInCustomTab(java, "intent://not-a-web-page");
        // FAIL records the failure and returns without throwing, so the catch below cannot swallow
        // it.
        FAIL() << "expected the launch to throw";
    } catch (const JavaException& e) {
        EXPECT_NE(std::string(e.what()).find("ActivityNotFoundException"), std::string::npos);
    }
    // The exception unwound launchInCustomTab, whose locals gave back what they held on the way
    // out.
    EXPECT_EQ(java.liveCount(), 0u);
    EXPECT_TRUE(urls.opened.empty());
}

TEST(EmulatedJavaBridge, InstalledPackagesMatchWholeNames) {
    EmulatedJavaBridge java([](const std::string&) { return true; });
    EXPECT_FALSE(packageInstalled(java, "com.facebook.katana")) << "the desktop has no packages";
    // The first name begins with the one sought, so a prefix or substring match would wrongly find
    // it.
    java.setInstalledPackages({"com.facebook.katana.lite", "org.example.other"});
    EXPECT_FALSE(packageInstalled(java, "com.facebook.katana"));
    // The match comes second, so the search has to go past an entry that differs.
    java.setInstalledPackages({"org.example.other", "com.facebook.katana"});
    EXPECT_TRUE(packageInstalled(java, "com.facebook.katana"));
    EXPECT_EQ(java.liveCount(), 0u);
}

TEST(EmulatedJavaBridge, MisuseThrowsOrIsLogged) {
    EmulatedJavaBridge java([](const std::string&) { return true; });
    EXPECT_THROW(java.findClass("android.webkit.WebView"), JavaException);
    EXPECT_THROW(java.construct("java.lang.Object", {}), JavaException);
    // Held as a plain JavaRef and not a JavaLocal, because the test releases it by hand, twice.
    const JavaRef uriClass = java.findClass("android.net.Uri");
    EXPECT_THROW(java.callStatic(uriClass, "parse", {JavaArg{3}}), JavaException);
    EXPECT_THROW(java.call(uriClass, "toString", {}), JavaException);
    java.release(uriClass);
    // The argument is now a proper string, so the released reference is all that is wrong with
    // this call.
    EXPECT_THROW(java.callStatic(uriClass, "parse", {JavaArg{std::string("https://x.example")}}),
                 JavaException);
    engine::Debug::clear();
    // A second release is logged, not thrown. Releases also happen as JavaLocals are destroyed,
    // where an exception could end the program.
    java.release(uriClass);
    EXPECT_TRUE(engine::Debug::contains("release of a reference not held (class android.net.Uri"));
}

TEST(EmulatedJavaBridge, LeakedReferencesAreReported) {
    engine::Debug::clear();
    {
        EmulatedJavaBridge java([](const std::string&) { return true; });
        const JavaRef player = java.findClass(JavaBridge::kPlayerClass);
        // Left unreleased on purpose. Two references are taken and one is given back, so one leak
        // is expected.
        const auto activity = std::get<JavaRef>(java.getStatic(player, "currentActivity"));
        java.release(player);
        EXPECT_EQ(java.reportLeaks(), 1u);
        EXPECT_TRUE(
            engine::Debug::contains("never released: android.app.Activity #" + std::to_string(activity.id)));
        // Cleared so that the message checked after the block can come only from the bridge's
        // destruction.
        engine::Debug::clear();
    }
    EXPECT_TRUE(engine::Debug::contains("never released: android.app.Activity"));
}

TEST(DesktopNetwork, TheSettingSwitchesReachabilityOff) {
    EXPECT_FALSE(platform::DesktopNetwork(false).isReachable());
    // With the setting on, the answer is the machine's: whatever interfaces it has up.
    EXPECT_EQ(platform::DesktopNetwork(true).isReachable(), platform::DesktopNetwork::anyInterfaceUp());
}

TEST(Platform, AScopeInstallsDoublesAndPutsThePreviousSetBack) {
    platform::PlatformServices outer;
    // outer.network owns the double after the reset; this pointer is kept to set it up and to
    // recognise it later.
    auto* outerNet = new platform::FakeNetwork();
    // The opposite of what the inner scope's network answers, so the two sets can be told apart.
    outerNet->reachable = false;
    outer.network.reset(outerNet);
    Platform::Scope a(std::move(outer));
    EXPECT_FALSE(Platform::network().isReachable());
    {
        Platform::Scope b;
        EXPECT_TRUE(Platform::network().isReachable());
        auto* analytics = dynamic_cast<platform::MemoryAnalytics*>(&Platform::analytics());
        ASSERT_NE(analytics, nullptr);
        Platform::analytics().logScreen("Home_Screen");
        EXPECT_EQ(analytics->records.size(), 1u);
        ASSERT_NE(dynamic_cast<platform::FakeRewardedAds*>(&Platform::ads()), nullptr);
        // The bridge opens addresses through whatever URL handler is installed.
        launchInCustomTab(Platform::java(), "https://games.example/");
        auto* urls = dynamic_cast<platform::RecordingUrlOpener*>(&Platform::urls());
        ASSERT_NE(urls, nullptr);
        EXPECT_EQ(urls->opened, std::vector<std::string>{"https://games.example/"});
    }
    EXPECT_FALSE(Platform::network().isReachable());
    // Another network could also answer false, so the address is compared to prove that the same
    // object is back.
    EXPECT_EQ(&Platform::network(), outerNet);
}

TEST(Platform, DesktopServicesReadTheSettingsOfTheirFolder) {
    const auto dir = scratch("desktop");
    std::ofstream(dir / "settings.json") << R"({"networkReachable": false, "adsAvailable": "never",
                                               "storePage": "https://store.example/downtown",
                                               "installedPackages": ["com.facebook.katana"]})";
    auto s = platform::PlatformServices::desktop(dir);
    EXPECT_EQ(s.settings.storePage, "https://store.example/downtown");
    EXPECT_FALSE(s.network->isReachable());
    auto r = s.web->get("https://store.example/downtown");
    EXPECT_TRUE(r->isDone()) << "offline requests fail at once";
    EXPECT_NE(r->error(), "");
    s.analytics->logScreen("Splash");
    // Read while the services still exist, so the line has reached the file without waiting for
    // the writer to close.
    EXPECT_NE(readAll(dir / "analytics.jsonl").find("\"Splash\""), std::string::npos);
    // 300 steps of a sixtieth of a second make five seconds of ad time, and "never" must still
    // hold after them.
    for (int i = 0; i < 300; ++i)
        s.ads->update(1.0f / 60.0f);
    EXPECT_FALSE(s.ads->isRewardedVideoAvailable());
    EXPECT_EQ(s.settings.installedPackages, std::vector<std::string>{"com.facebook.katana"});
    // Casting to a reference throws std::bad_cast for another type, so no null check is needed.
    auto& bridge = dynamic_cast<platform::EmulatedJavaBridge&>(*s.java);
    {
        using platform::JavaLocal;
        // These locals use the bridge owned by s, so they have to end before s does; the block
        // sees to that.
        JavaLocal player(bridge, bridge.findClass(platform::JavaBridge::kPlayerClass));
        JavaLocal activity(bridge, bridge.getStatic(player, "currentActivity"));
        JavaLocal manager(bridge, bridge.call(activity, "getPackageManager", {}));
        JavaLocal list(bridge, bridge.call(manager, "getInstalledPackages", {0}));
        EXPECT_EQ(std::get<int>(bridge.call(list, "size", {})), 1);
    }
    fs::remove_all(dir);
}

TEST(Platform, TheAdNetworkJoinsTheFrameOfTheEngineThatUsesIt) {
    Platform::Scope scope;
    engine::Engine engine;
    EXPECT_EQ(engine.service<platform::PlatformFrameHook>(), nullptr);
    auto& fake = dynamic_cast<platform::FakeRewardedAds&>(Platform::ads());
    // Asking for the ads while an engine exists is what adds the hook: it was absent two
    // statements earlier.
    EXPECT_NE(engine.service<platform::PlatformFrameHook>(), nullptr);
    bool heard = false;
    platform::RewardedVideoEvents h;
    h.opened = [&] { heard = true; };
    auto sub = fake.subscribe(std::move(h));
    fake.post(platform::AdEvent::of(platform::AdEvent::Kind::Opened));
    // The test never updates the ads itself, so the posted event has to reach the handler through
    // the engine's frame.
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(heard);
}
