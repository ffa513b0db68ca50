#pragma once
// One set of phone-service implementations and the settings they were made from.
#include "platform/Analytics.h"
#include "platform/JavaBridge.h"
#include "platform/Network.h"
#include "platform/RewardedAds.h"
#include "platform/Settings.h"
#include "platform/UrlOpener.h"
#include "platform/Web.h"

#include <filesystem>
#include <memory>

namespace platform {

struct PlatformServices {
    Settings settings;
    std::unique_ptr<RewardedAds> ads;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<Web> web;
    std::unique_ptr<UrlOpener> urls;
    std::unique_ptr<Network> network;
    std::unique_ptr<JavaBridge> java;

    // The desktop's real services, configured by DIR/settings.json and writing into DIR.
    static PlatformServices desktop(const std::filesystem::path& dataDir);
    // Fills every empty slot with its test double (memory analytics, fake ads and web, recording URL
    // handler, reachable network, the emulated bridge).
    void fillWithDoubles();
};

} // namespace platform
