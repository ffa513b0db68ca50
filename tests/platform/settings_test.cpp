/*
 * Checks how Settings::load turns a folder's settings.json into values, defaults and log lines.
 * The fixture gives a test an empty folder and an empty Debug log; the test puts text or something
 * else at the path, loads, then compares fields and messages, and in places the file's own bytes.
 * A bad value costs only its own setting, while a file that cannot be used as a whole gives all
 * the defaults. Tables of cases share one folder, so a pass replaces what the last one left at the
 * path.
 */
#include "engine/core/Debug.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <utility>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace fs = std::filesystem;
using engine::Debug;
using platform::AdAvailability;
using platform::Settings;

namespace {

// GoogleTest builds a new fixture object for each test, so no folder path or file carries over
// from one test to the next.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name is part of the path, which keeps the tests of this fixture out of
        // each other's folders.
        dir = fs::temp_directory_path() /
              ("downtown-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Tests count log lines exactly, so messages from earlier tests have to go.
        Debug::clear();
    }
    // Runs after a failed ASSERT too, so the tests need no clean-up of their own.
    void TearDown() override { fs::remove_all(dir); }
    fs::path file() const { return dir / "settings.json"; }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so a load
    // that follows sees all the text; binary mode lets read() compare it byte for byte.
    void write(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
    std::string read() const {
        std::ifstream in(file(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Settings::load takes this folder, not the path of the file inside it.
    fs::path dir;
};

// Counts lines of Warning level alone; messages of other levels do not add to it.
std::size_t warnings() {
    std::size_t n = 0;
    for (const auto& l : Debug::lines())
        n += l.level == engine::LogLevel::Warning;
    return n;
}

} // namespace

TEST_F(SettingsFile, MissingFileGivesDefaultsQuietly) {
    const Settings s = Settings::load(dir);
    EXPECT_EQ(s.adsAvailable, AdAvailability{});
    EXPECT_TRUE(s.networkReachable);
    EXPECT_FALSE(s.miniMapRotates);
    EXPECT_EQ(s.streetPeople, 40);
    EXPECT_EQ(s.trafficDensity, 1.0f);
    // At density 1 the crowd equals streetPeople, and 18 is the number of vehicles that the
    // density scales.
    EXPECT_EQ(s.crowdSize(), 40);
    EXPECT_EQ(s.trafficSize(), 18);
    EXPECT_TRUE(s.storePage.starts_with("https://"));
    EXPECT_TRUE(s.promotionSheet.starts_with("https://"));
    EXPECT_TRUE(s.promotionSheet.ends_with("output=tsv"));
    EXPECT_EQ(warnings(), 0u);
    // Loading must not write a file of defaults into the folder.
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(SettingsFile, GoodValuesAreRead) {
    write(
        R"({"adsAvailable": {"afterSeconds": 12.5}, "networkReachable": false, "miniMapRotates": true, "streetPeople": 0,
              "storePage": "https://example.org/store", "promotionSheet": "http://127.0.0.1:8000/sheet?output=tsv",
              "installedPackages": ["com.facebook.katana", "com.instagram.android"]})");
    const Settings s = Settings::load(dir);
    // 12.5 has an exact binary form, so comparing floats for equality holds here.
    EXPECT_EQ(s.adsAvailable, (AdAvailability{AdAvailability::Mode::AfterSeconds, 12.5f}));
    EXPECT_FALSE(s.networkReachable);
    EXPECT_TRUE(s.miniMapRotates);
    // Zero is a real value at the low end of the range and must not be taken for a missing one,
    // which would give 40.
    EXPECT_EQ(s.streetPeople, 0);
    EXPECT_EQ(s.storePage, "https://example.org/store");
    EXPECT_EQ(s.promotionSheet, "http://127.0.0.1:8000/sheet?output=tsv");
    // This key is not in the JSON, so it keeps its default although its neighbours are set.
    EXPECT_EQ(s.publisherPage, Settings{}.publisherPage);
    EXPECT_EQ(s.installedPackages,
              (std::vector<std::string>{"com.facebook.katana", "com.instagram.android"}));
    EXPECT_EQ(warnings(), 0u);
}

TEST_F(SettingsFile, HudScaleIsReadWithinItsLimits) {
    // An empty object gives the default of 1. Both ends, 0.5 and 1.5, belong to the range, and all
    // four numbers are exact in binary, so equality works.
    const std::pair<const char*, float> cases[] = {{"{}", 1.0f},
                                                   {R"({"hudScale": 0.5})", 0.5f},
                                                   {R"({"hudScale": 1.25})", 1.25f},
                                                   {R"({"hudScale": 1.5})", 1.5f}};
    for (const auto& [json, scale] : cases) {
        write(json);
        EXPECT_EQ(Settings::load(dir).hudScale, scale) << json;
    }
    EXPECT_EQ(warnings(), 0u);
}

// The density scales the crowd and the moving traffic alike, rounded to whole people and vehicles.
TEST_F(SettingsFile, TrafficDensityScalesTheCrowdAndTheTraffic) {
    struct Case {
        const char* json;
        float density;
        int crowd, traffic;
    };
    // Traffic is 18 times the density: 9 at 0.5 and 36 at 2. The crowd is streetPeople times the
    // density, so 30 people at 0.5 give 15 and 25 at 2 give 50. Where streetPeople is left out,
    // its default of 40 is scaled.
    const Case cases[] = {
        {R"({"trafficDensity": 0})", 0.0f, 0, 0},
        {R"({"trafficDensity": 0.5, "streetPeople": 30})", 0.5f, 15, 9},
        {R"({"trafficDensity": 1})", 1.0f, 40, 18},
        {R"({"trafficDensity": 2, "streetPeople": 25})", 2.0f, 50, 36},
    };
    for (const Case& c : cases) {
        write(c.json);
        const Settings s = Settings::load(dir);
        EXPECT_EQ(s.trafficDensity, c.density) << c.json;
        EXPECT_EQ(s.crowdSize(), c.crowd) << c.json;
        EXPECT_EQ(s.trafficSize(), c.traffic) << c.json;
    }
    EXPECT_EQ(warnings(), 0u);
}

TEST_F(SettingsFile, AdModesByName) {
    // The inner quotes belong to the JSON: the text is spliced in as it stands, giving
    // {"adsAvailable": "always"}.
    for (auto [text, mode] : {std::pair{"\"always\"", AdAvailability::Mode::Always},
                              std::pair{"\"never\"", AdAvailability::Mode::Never}}) {
        write(std::string(R"({"adsAvailable": )") + text + "}");
        EXPECT_EQ(Settings::load(dir).adsAvailable.mode, mode) << text;
    }
    EXPECT_EQ(warnings(), 0u);
}

// One bad value: one line naming the file, the key and the problem; that key keeps its default, the
// others are still read, and the file is left as it was.
TEST_F(SettingsFile, BadValueIsNamedAndDefaulted) {
    // A row holds the text to load, the key the message must quote, a fragment of the complaint,
    // and a check that this setting fell back.
    struct Case {
        const char* json;
        const char* key;
        const char* problem;
        std::function<bool(const Settings&)> defaulted;
    };
    // The defaults come from a fresh Settings, so the table need not repeat them. The lambdas
    // below capture it by reference, so it has to be declared before them and outlive them.
    const Settings d;
    // Each row pairs one bad value with a good neighbour that differs from its default.
    // networkReachable defaults to true, so reading false proves that the loader went on past the
    // bad key. The row that spoils networkReachable itself uses storePage instead. Range rows sit
    // outside the limits, such as 401 where 400 is the most allowed.
    const Case cases[] = {
        {R"({"adsAvailable": "sometimes", "networkReachable": false})", "adsAvailable", "sometimes",
         [&](const Settings& s) { return s.adsAvailable == d.adsAvailable; }},
        {R"({"adsAvailable": {"afterSeconds": -3}, "networkReachable": false})", "adsAvailable",
         "zero or more", [&](const Settings& s) { return s.adsAvailable == d.adsAvailable; }},
        // Finite as a double, infinite as the float the ads panel counts down in.
        {R"({"adsAvailable": {"afterSeconds": 1e39}, "networkReachable": false})", "adsAvailable",
         "at most 86400", [&](const Settings& s) { return s.adsAvailable == d.adsAvailable; }},
        {R"({"adsAvailable": 7, "networkReachable": false})", "adsAvailable", "must be",
         [&](const Settings& s) { return s.adsAvailable == d.adsAvailable; }},
        {R"({"networkReachable": "yes", "storePage": "https://example.org/s"})", "networkReachable",
         "true or false", [&](const Settings& s) { return s.networkReachable; }},
        {R"({"miniMapRotates": "north", "networkReachable": false})", "miniMapRotates", "true or false",
         [&](const Settings& s) { return s.miniMapRotates == d.miniMapRotates; }},
        {R"({"streetPeople": 2.5, "networkReachable": false})", "streetPeople", "whole number from 0 to 400",
         [&](const Settings& s) { return s.streetPeople == d.streetPeople; }},
        {R"({"streetPeople": 401, "networkReachable": false})", "streetPeople", "whole number from 0 to 400",
         [&](const Settings& s) { return s.streetPeople == d.streetPeople; }},
        {R"({"streetPeople": -1, "networkReachable": false})", "streetPeople", "whole number",
         [&](const Settings& s) { return s.streetPeople == d.streetPeople; }},
        {R"({"trafficDensity": "busy", "networkReachable": false})", "trafficDensity", "number from 0 to 2",
         [&](const Settings& s) { return s.trafficDensity == d.trafficDensity; }},
        {R"({"trafficDensity": 2.5, "networkReachable": false})", "trafficDensity", "number from 0 to 2",
         [&](const Settings& s) { return s.trafficDensity == d.trafficDensity; }},
        {R"({"trafficDensity": -0.5, "networkReachable": false})", "trafficDensity", "number from 0 to 2",
         [&](const Settings& s) { return s.trafficDensity == d.trafficDensity; }},
        {R"({"hudScale": 3, "networkReachable": false})", "hudScale", "number from 0.5 to 1.5",
         [&](const Settings& s) { return s.hudScale == d.hudScale; }},
        {R"({"hudScale": "big", "networkReachable": false})", "hudScale", "number from 0.5 to 1.5",
         [&](const Settings& s) { return s.hudScale == d.hudScale; }},
        {R"({"hudScale": 0.2, "networkReachable": false})", "hudScale", "number from 0.5 to 1.5",
         [&](const Settings& s) { return s.hudScale == d.hudScale; }},
        {R"({"storePage": 42, "networkReachable": false})", "storePage", "non-empty address",
         [&](const Settings& s) { return s.storePage == d.storePage; }},
        {R"({"promotionSheet": "docs.example.org/sheet", "networkReachable": false})", "promotionSheet",
         "no scheme", [&](const Settings& s) { return s.promotionSheet == d.promotionSheet; }},
        {R"({"installedPackages": "com.facebook.katana", "networkReachable": false})", "installedPackages",
         "list of at most 1000 names", [&](const Settings& s) { return s.installedPackages.empty(); }},
        {R"({"installedPackages": ["com.facebook.katana", 7], "networkReachable": false})",
         "installedPackages", "non-empty strings",
         [&](const Settings& s) { return s.installedPackages.empty(); }},
        {R"({"installedPackages": [""], "networkReachable": false})", "installedPackages",
         "non-empty strings", [&](const Settings& s) { return s.installedPackages.empty(); }},
    };
    for (const Case& c : cases) {
        Debug::clear();
        write(c.json);
        const Settings s = Settings::load(dir);
        // One line in total, of whatever level. ASSERT is needed because the next statement
        // indexes the first line.
        ASSERT_EQ(Debug::lines().size(), 1u) << c.json;
        const std::string& line = Debug::lines()[0].text;
        EXPECT_NE(line.find(file().string()), std::string::npos) << line;
        // The key is sought with its quotes, so the same letters inside the path or a longer word
        // do not count.
        EXPECT_NE(line.find(std::string("\"") + c.key + "\""), std::string::npos) << line;
        EXPECT_NE(line.find(c.problem), std::string::npos) << line;
        EXPECT_TRUE(c.defaulted(s)) << c.json;
        // The good neighbour of the bad value still counts.
        if (std::string(c.key) != "networkReachable")
            EXPECT_FALSE(s.networkReachable) << c.json;
        else
            EXPECT_EQ(s.storePage, "https://example.org/s");
        // Compares the bytes on disk, so even a reformatted copy of the same values would fail.
        EXPECT_EQ(read(), c.json);
    }
}

TEST_F(SettingsFile, MalformedFileGivesAllDefaultsAndStaysUntouched) {
    // An object cut off after a comma, valid JSON that is not an object, and no text at all. The
    // empty file is reported, unlike a missing one, which loads quietly.
    for (const char* text : {R"({"networkReachable": false,)", "[1, 2, 3]", ""}) {
        Debug::clear();
        write(text);
        const Settings s = Settings::load(dir);
        // The first text says false before it breaks off, so true shows that nothing from a partly
        // parsed file is used.
        EXPECT_TRUE(s.networkReachable) << text;
        ASSERT_EQ(Debug::lines().size(), 1u) << text;
        EXPECT_NE(Debug::lines()[0].text.find(file().string()), std::string::npos);
        EXPECT_EQ(read(), text);
    }
}

TEST_F(SettingsFile, UnknownKeyIsPointedOut) {
    // The key is misspelt on purpose. Its value is the opposite of the default, so the check below
    // would notice if it were taken for networkReachable.
    write(R"({"networkReachible": false})");
    const Settings s = Settings::load(dir);
    EXPECT_TRUE(s.networkReachable);
    EXPECT_TRUE(Debug::contains("\"networkReachible\" is not a setting"));
}

// Something other than a small regular file at the settings' path: the game starts on the defaults, with
// one line naming the file and what is there, and leaves it alone.
TEST_F(SettingsFile, NotASmallRegularFileGivesTheDefaults) {
    // what labels a failure, make puts the object at the settings path, and problem is the
    // fragment the message must contain.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* problem;
    };
    // Plain reading would wait on the pipe for a writer and never reach the end of /dev/zero, so
    // the kind of file has to be settled before any read. The link is reported as the character
    // device it leads to, not as a link.
    const Case cases[] = {
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, "is a directory"},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "is a character device"},
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "is a named pipe"},
        {"a file past the bound",
         [](const fs::path& p) {
             // The text is valid JSON and its padding alone equals the bound, so size is the sole
             // reason to turn it down. If it were read all the same, networkReachable would come
             // out false.
             std::ofstream(p, std::ios::binary) << R"({"networkReachable": false, "pad": ")"
                                                << std::string(Settings::kMaxFileBytes, ' ') << "\"}";
         },
         "more than the 1048576 allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears away the previous case's object, whether folder, link, pipe or file. remove_all
        // deletes a link itself and leaves its target alone.
        fs::remove_all(file());
        Debug::clear();
        c.make(file());
        const Settings s = Settings::load(dir);
        EXPECT_TRUE(s.networkReachable);
        EXPECT_EQ(s.adsAvailable, AdAvailability{});
        ASSERT_EQ(warnings(), 1u);
        const std::string& line = Debug::lines()[0].text;
        EXPECT_NE(line.find(file().string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.problem), std::string::npos) << line;
        EXPECT_NE(line.find("using the default settings"), std::string::npos) << line;
        // symlink_status looks at the entry itself without following a link, so this shows that
        // the loader left in place whatever it found.
        EXPECT_TRUE(fs::exists(fs::symlink_status(file())));
    }
}
