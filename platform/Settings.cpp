/*
 * Turns settings.json into a Settings value, starting from the defaults and overwriting only what
 * passes its check. load reads the file and hands the text to parse, which calls one reader for
 * each key. The readers share one contract: a missing key is left alone without a word, a bad
 * value is logged through complain, and the output is written only after the checks have passed,
 * so one bad setting doesn't spoil the others. The size methods then apply trafficDensity to the
 * configured counts.
 */
#include "platform/Settings.h"

#include "engine/core/Debug.h"
#include "engine/core/FileRead.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace platform {
using nlohmann::json;

namespace {

// Returns void so that a reader can log and leave in one step with return complain(...).
void complain(const std::string& source, std::string_view key, std::string_view problem) {
    engine::Debug::logWarning(source + ": \"" + std::string(key) + "\" " + std::string(problem) +
                              "; using the default");
}

void readBool(const json& doc, const std::string& source, std::string_view key, bool& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    // Only a JSON true or false passes; 1 and "true" are refused.
    if (!it->is_boolean()) return complain(source, key, "must be true or false");
    out = it->get<bool>();
}

void readCount(const json& doc, const std::string& source, std::string_view key, int most, int& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    // 40.0 is refused too, because a JSON number with a decimal point parses as floating point.
    // The range is tested as long long before the cast to int, so 4294967297 is reported instead
    // of wrapping to 1.
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > most)
        return complain(source, key, "must be a whole number from 0 to " + std::to_string(most));
    out = static_cast<int>(it->get<long long>());
}

// The range check runs on the double, before narrowing to float. The message prints the limit as
// an int, so most must be whole: 1.5 would be shown as 1.
void readDensity(const json& doc, const std::string& source, std::string_view key, float most, float& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.0 ||
        it->get<double>() > most)
        return complain(source, key, "must be a number from 0 to " + std::to_string(static_cast<int>(most)));
    out = it->get<float>();
}

// %g drops trailing zeros: 0.5 prints as 0.5, where std::to_string would give 0.500000.
std::string shortNumber(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// Unlike readDensity this takes a lower bound, and its limits may be fractions, so the message
// formats them with shortNumber. Both ends are allowed: with 0.5 to 1.5, 1.5 passes and 1.6 is
// refused.
void readScale(const json& doc, const std::string& source, std::string_view key, float least, float most,
               float& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < least ||
        it->get<double>() > most)
        return complain(source, key,
                        "must be a number from " + shortNumber(least) + " to " + shortNumber(most));
    out = it->get<float>();
}

void readAddress(const json& doc, const std::string& source, std::string_view key, std::string& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (!it->is_string() || it->get_ref<const std::string&>().empty())
        return complain(source, key, "must be a non-empty address string");
    const auto& text = it->get_ref<const std::string&>();
    if (text.find("://") == std::string::npos) return complain(source, key, "is not an address (no scheme)");
    out = text;
}

void readNames(const json& doc, const std::string& source, std::string_view key, std::size_t most,
               std::vector<std::string>& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (!it->is_array() || it->size() > most)
        return complain(source, key, "must be a list of at most " + std::to_string(most) + " names");
    // Collected aside so that one bad entry leaves the whole default list in place. An empty list
    // is valid and replaces the default.
    std::vector<std::string> names;
    for (const json& n : *it) {
        if (!n.is_string() || n.get_ref<const std::string&>().empty())
            return complain(source, key, "must hold non-empty strings only");
        names.push_back(n.get<std::string>());
    }
    out = std::move(names);
}

void readAds(const json& doc, const std::string& source, AdAvailability& out) {
    constexpr std::string_view key = "adsAvailable";
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (it->is_string()) {
        const auto& mode = it->get_ref<const std::string&>();
        if (mode == "always")
            out = {AdAvailability::Mode::Always, 0.0f};
        else if (mode == "never")
            out = {AdAvailability::Mode::Never, 0.0f};
        else
            complain(source, key,
                     "must be \"always\", \"never\" or {\"afterSeconds\": N}, not \"" + mode + "\"");
        return;
    }
    // Exactly one key is allowed, so an object with a second key falls through to the general
    // complaint at the end. The contains test must come before the lookup, since operator[] on a
    // const object requires the key to exist.
    if (it->is_object() && it->size() == 1 && it->contains("afterSeconds")) {
        const json& n = (*it)["afterSeconds"];
        // A day is far past any wait a designer means; the bound also keeps the value a finite float
        // (1e39 is a finite double but an infinite float).
        constexpr double kLongestWait = 86400.0;
        if (n.is_number() && std::isfinite(n.get<double>()) && n.get<double>() >= 0.0 &&
            n.get<double>() <= kLongestWait) {
            out = {AdAvailability::Mode::AfterSeconds, n.get<float>()};
            return;
        }
        return complain(source, key,
                        "afterSeconds must be a number of seconds, zero or more and at most 86400");
    }
    complain(source, key, "must be \"always\", \"never\" or {\"afterSeconds\": N}");
}

void readNotch(const json& doc, const std::string& source, NotchInsets& out) {
    constexpr std::string_view key = "simulatedNotch";
    auto it = doc.find(key);
    if (it == doc.end()) return;
    const char* problem = "must be an object of pixels from 0 to 2000 under \"left\", \"right\", \"top\" "
                          "and \"bottom\"";
    if (!it->is_object()) return complain(source, key, problem);
    // Edges not named stay 0, so {"left": 100} leaves the other three at 0. One unknown or bad
    // edge rejects the whole object, because out is assigned only after the loop.
    NotchInsets read;
    for (auto& [edge, value] : it->items()) {
        float* to = edge == "left"     ? &read.left
                    : edge == "right"  ? &read.right
                    : edge == "top"    ? &read.top
                    : edge == "bottom" ? &read.bottom
                                       : nullptr;
        if (!to || !value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0.0 ||
            value.get<double>() > NotchInsets::kMostPixels)
            return complain(source, key, problem);
        *to = value.get<float>();
    }
    out = read;
}

} // namespace

Settings Settings::parse(std::string_view text, const std::string& source) {
    Settings s;
    // The nullptr means no callback and false turns exceptions off, so bad text comes back as a
    // discarded value instead of a throw.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        engine::Debug::logWarning(source + ": not valid JSON; using the default settings");
        return s;
    }
    if (!doc.is_object()) {
        engine::Debug::logWarning(source + ": expected an object of settings; using the default settings");
        return s;
    }
    // A key read below must be listed here as well, or using it logs a false warning that it is
    // ignored. The loop only warns; the known keys are still read.
    static const char* const known[] = {
        "adsAvailable", "networkReachable", "miniMapRotates", "storePage",         "publisherPage",
        "facebookPage", "facebookAppPage",  "instagramPage",  "gamesPortal",       "promotionSheet",
        "streetPeople", "trafficDensity",   "simulatedNotch", "installedPackages", "hudScale"};
    for (auto& [key, value] : doc.items()) {
        (void)value;
        if (std::find(std::begin(known), std::end(known), key) == std::end(known))
            engine::Debug::logWarning(source + ": \"" + key + "\" is not a setting; ignored");
    }
    readAds(doc, source, s.adsAvailable);
    readBool(doc, source, "networkReachable", s.networkReachable);
    readBool(doc, source, "miniMapRotates", s.miniMapRotates);
    readCount(doc, source, "streetPeople", Settings::kMostStreetPeople, s.streetPeople);
    readDensity(doc, source, "trafficDensity", Settings::kMostTrafficDensity, s.trafficDensity);
    readNotch(doc, source, s.simulatedNotch);
    readScale(doc, source, "hudScale", Settings::kLeastHudScale, Settings::kMostHudScale, s.hudScale);
    readAddress(doc, source, "storePage", s.storePage);
    readAddress(doc, source, "publisherPage", s.publisherPage);
    readAddress(doc, source, "facebookPage", s.facebookPage);
    readAddress(doc, source, "facebookAppPage", s.facebookAppPage);
    readAddress(doc, source, "instagramPage", s.instagramPage);
    readAddress(doc, source, "gamesPortal", s.gamesPortal);
    readAddress(doc, source, "promotionSheet", s.promotionSheet);
    readNames(doc, source, "installedPackages", Settings::kMostInstalledPackages, s.installedPackages);
    return s;
}

// lround takes halves away from zero: 5 people at density 0.5 make 2.5, which gives 3. At the
// limits parse allows, the result is 400 * 2 = 800.
int Settings::crowdSize() const {
    return static_cast<int>(std::lround(static_cast<float>(streetPeople) * trafficDensity));
}

// The default 18 vehicles give 36 at density 2, and 5 at density 0.25 (4.5 rounded up).
int Settings::trafficSize() const {
    return static_cast<int>(std::lround(static_cast<float>(trafficVehicles) * trafficDensity));
}

Settings Settings::load(const std::filesystem::path& dataDir) {
    const auto file = dataDir / kFileName;
    std::string problem;
    const auto text = engine::readRegularFile(file, kMaxFileBytes, problem);
    if (!text) {
        // No file is the usual case: every default holds.
        if (!problem.empty())
            engine::Debug::logWarning(file.string() + ": " + problem + "; using the default settings");
        return {};
    }
    return parse(*text, file.string());
}

} // namespace platform
