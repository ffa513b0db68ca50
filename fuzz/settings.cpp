// settings.json as the player (or a broken disk) may leave it: any bytes must give settings, never a crash.
#include "platform/Settings.h"
#include "engine/core/Debug.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const platform::Settings s = platform::Settings::parse(text, "settings.json");
    // A bad value keeps its default, so a wait for an ad is never negative or endless.
    if (s.adsAvailable.mode == platform::AdAvailability::Mode::AfterSeconds &&
        !(s.adsAvailable.seconds >= 0.0f && std::isfinite(s.adsAvailable.seconds)))
        __builtin_trap();
    volatile std::size_t length = s.storePage.size() + s.publisherPage.size() + s.facebookPage.size() +
                                  s.facebookAppPage.size() + s.instagramPage.size() + s.gamesPortal.size() +
                                  s.promotionSheet.size();
    (void)length;
    engine::Debug::clear();
    return 0;
}
