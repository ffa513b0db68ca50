/*
 * Owns the one installed set of services and hands out references into it. The accessors go
 * through current(), which builds the desktop set on first use unless openDesktop or a Scope has
 * already installed one. A Scope puts its own set in the same slot and moves the previous one back
 * when it ends, so a reference lasts only as long as the set it came from.
 */
#include "platform/Platform.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/store/Prefs.h"
#include "platform/CurlWeb.h"
#include "platform/DesktopNetwork.h"
#include "platform/DesktopRewardedAds.h"
#include "platform/EmulatedJavaBridge.h"
#include "platform/FakeNetwork.h"
#include "platform/FakeRewardedAds.h"
#include "platform/FakeWeb.h"
#include "platform/JsonLinesAnalytics.h"
#include "platform/MemoryAnalytics.h"
#include "platform/PlatformFrameHook.h"
#include "platform/RecordingUrlOpener.h"
#include "platform/XdgUrlOpener.h"

namespace platform {

namespace {

// Platform::urls() is called only when a URL is opened. During current() the slot is still empty,
// so asking for the opener while building the set would start building it again.
std::unique_ptr<JavaBridge> bridgeToInstalledHandler(const std::vector<std::string>& packages) {
    // Routed through the accessor, so a test's recording handler sees what the bridge opens.
    auto bridge = std::make_unique<EmulatedJavaBridge>(
        [](const std::string& url) { return Platform::urls().open(url); });
    bridge->setInstalledPackages(packages);
    return bridge;
}

std::unique_ptr<PlatformServices>& installed() {
    // Services log while shutting down (a leaked Java reference); touching the log first makes it
    // outlive them.
    static const bool logReady = (engine::Debug::lines(), true);
    (void)logReady;
    static std::unique_ptr<PlatformServices> services;
    return services;
}

} // namespace

PlatformServices PlatformServices::desktop(const std::filesystem::path& dataDir) {
    PlatformServices s;
    s.settings = Settings::load(dataDir);
    // The in-house video advertises the publisher's other games.
    s.ads = std::make_unique<DesktopRewardedAds>(
        s.settings.adsAvailable, DesktopRewardedAds::Timing{}, AdPlacement{"Virtual Item", 1},
        s.settings.publisherPage, [](const std::string& url) { return Platform::urls().open(url); });
    s.analytics = std::make_unique<JsonLinesAnalytics>(dataDir / JsonLinesAnalytics::kFileName);
    CurlWeb::Options web;
    web.offline = !s.settings.networkReachable;
    s.web = std::make_unique<CurlWeb>(web);
    s.urls = std::make_unique<XdgUrlOpener>();
    s.network = std::make_unique<DesktopNetwork>(s.settings.networkReachable);
    s.java = bridgeToInstalledHandler(s.settings.installedPackages);
    return s;
}

// Filled slots are kept. The package list is read from settings at this moment, so a test sets
// installedPackages before creating its Scope.
void PlatformServices::fillWithDoubles() {
    if (!ads) ads = std::make_unique<FakeRewardedAds>();
    if (!analytics) analytics = std::make_unique<MemoryAnalytics>();
    if (!web) web = std::make_unique<FakeWeb>();
    if (!urls) urls = std::make_unique<RecordingUrlOpener>();
    if (!network) network = std::make_unique<FakeNetwork>();
    if (!java) java = bridgeToInstalledHandler(settings.installedPackages);
}

void Platform::openDesktop(const std::filesystem::path& dataDir) {
    installed() = std::make_unique<PlatformServices>(PlatformServices::desktop(dataDir));
}

PlatformServices& Platform::current() {
    auto& s = installed();
    if (!s) {
        // An open store's folder wins, so settings and analytics sit beside the progress file.
        const auto dir = engine::Prefs::isOpen() ? engine::Prefs::store().file().parent_path()
                                                 : engine::Prefs::dataDir(std::nullopt);
        openDesktop(dir);
    }
    return *s;
}

RewardedAds& Platform::ads() {
    // Asked for on each call because the current engine may have changed; without an engine, the
    // ads are still returned but not hooked.
    if (engine::Engine::hasCurrent()) engine::Engine::current().ensureService<PlatformFrameHook>();
    return *current().ads;
}
Analytics& Platform::analytics() {
    return *current().analytics;
}
Web& Platform::web() {
    return *current().web;
}
UrlOpener& Platform::urls() {
    return *current().urls;
}
Network& Platform::network() {
    return *current().network;
}
JavaBridge& Platform::java() {
    return *current().java;
}
const Settings& Platform::settings() {
    return current().settings;
}

Platform::Scope::Scope(PlatformServices services) {
    auto mine = std::make_unique<PlatformServices>(std::move(services));
    mine->fillWithDoubles();
    // The pointer stays valid after the move below, which passes on ownership without relocating
    // the object.
    mine_ = mine.get();
    previous_ = std::move(installed());
    installed() = std::move(mine);
}

// Nested Scopes must end in reverse order of creation, or the wrong set is put back. If nothing
// was installed before, the slot becomes null again and the next accessor call builds the desktop
// set.
Platform::Scope::~Scope() {
    installed() = std::move(previous_);
}

} // namespace platform
