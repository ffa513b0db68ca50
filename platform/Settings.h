#pragma once
// Build and desktop configuration of the phone-service stand-ins, read from settings.json in the data
// folder. A missing file gives the defaults; a bad file or value is logged and its default kept. Only a
// regular file of at most kMaxFileBytes is read.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// When the desktop ad network has a rewarded video to offer.
struct AdAvailability {
    enum class Mode { Always, Never, AfterSeconds };
    Mode mode = Mode::Always;
    float seconds = 0.0f; // for AfterSeconds: real time after start-up

    bool operator==(const AdAvailability&) const = default;
};

// Pixels kept clear at each edge of the screen, as a phone's notch and rounded corners keep them.
struct NotchInsets {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    static constexpr float kMostPixels = 2000.0f;
    bool operator==(const NotchInsets&) const = default;
};

struct Settings {
    // "adsAvailable": "always" | "never" | {"afterSeconds": N}
    AdAvailability adsAvailable;
    // "networkReachable": false pretends the device is offline.
    bool networkReachable = true;
    // "miniMapRotates": true turns the mini-map with the player; false keeps north up.
    bool miniMapRotates = false;
    // "streetPeople": how many people the traffic keeps in the streets round the player; 0: none.
    int streetPeople = 40;
    static constexpr int kMostStreetPeople = 400;
    // "trafficDensity": 0..2, how busy the streets are: scales the street people and the moving traffic
    // alike (1 as built, 0 empty streets, 2 twice as busy).
    float trafficDensity = 1.0f;
    static constexpr float kMostTrafficDensity = 2.0f;
    // "simulatedNotch": {"left": 100, "right": 0, "top": 0, "bottom": 0} makes a desktop screen's safe
    // area leave those pixels free, to see the game fit round a phone's notch; each key may be left out.
    NotchInsets simulatedNotch;
    // "hudScale": 0.5..1.5, the size of the play screen's controls against the screen (1 as designed).
    float hudScale = 1.0f;
    static constexpr float kLeastHudScale = 0.5f;
    static constexpr float kMostHudScale = 1.5f;
    // The moving vehicles round the player at density 1 (not read from the file; tests turn it down).
    int trafficVehicles = 18;
    // The crowd and the traffic the play scene keeps, density applied.
    int crowdSize() const;
    int trafficSize() const;
    std::string storePage = "https://play.google.com/store/apps/details?id=com.downtowngames.downtown";
    std::string publisherPage = "https://play.google.com/store/apps/dev?id=7012345678901234567";
    std::string facebookPage = "https://www.facebook.com/downtowngames";
    std::string facebookAppPage = "fb://page/104512345678901";
    std::string instagramPage = "https://www.instagram.com/downtowngames/";
    std::string gamesPortal = "https://www.gamezop.com/?id=downtown";
    std::string promotionSheet =
        "https://docs.google.com/spreadsheets/d/e/2PACX-downtown-promotion/pub?gid=0&single=true&output=tsv";

    // "installedPackages": the Android package names the desktop's Java bridge reports as installed
    // (say ["com.facebook.katana"] to have the menu prefer the Facebook app); none by default.
    std::vector<std::string> installedPackages;
    static constexpr std::size_t kMostInstalledPackages = 1000;

    static constexpr std::string_view kFileName = "settings.json";
    // A handful of keys fit in far less; anything larger is not a settings file.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    // Reads DIR/settings.json; never writes it.
    static Settings load(const std::filesystem::path& dataDir);
    // Parses a settings document; `source` names it in log lines.
    static Settings parse(std::string_view json, const std::string& source);
};

} // namespace platform
