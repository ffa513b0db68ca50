#include "engine/core/Debug.h"
#include "platform/JsonLinesAnalytics.h"
#include "platform/MemoryAnalytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using platform::AnalyticsRecord;
using platform::JsonLinesAnalytics;

namespace {

fs::path scratch(const std::string& name) {
    auto dir = fs::temp_directory_path() / ("downtown-analytics-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::vector<nlohmann::json> readLines(const fs::path& f) {
    std::vector<nlohmann::json> out;
    std::ifstream in(f);
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

} // namespace

TEST(JsonLinesAnalytics, AppendsOneTimestampedObjectPerLineAndFlushes) {
    const auto dir = scratch("lines");
    const auto file = dir / "analytics.jsonl";
    std::ofstream(file) << R"({"time":"earlier","kind":"screen","name":"Splash"})" << '\n';
    // 2024-03-01T12:00:00.250Z
    const auto at = std::chrono::system_clock::time_point(std::chrono::milliseconds(1709294400250LL));
    JsonLinesAnalytics analytics(file, [at] { return at; });
    analytics.logScreen("Home_Screen");
    analytics.logEvent("Mission", {{"Level", "3"}});
    // Read while the writer is still open: every line is already on disk.
    const auto lines = readLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "Splash") << "earlier lines are kept";
    EXPECT_EQ(
        lines[1],
        (nlohmann::json{{"time", "2024-03-01T12:00:00.250Z"}, {"kind", "screen"}, {"name", "Home_Screen"}}));
    EXPECT_EQ(lines[2], (nlohmann::json{{"time", "2024-03-01T12:00:00.250Z"},
                                        {"kind", "event"},
                                        {"name", "Mission"},
                                        {"params", {{"Level", "3"}}}}));
    fs::remove_all(dir);
}

TEST(JsonLinesAnalytics, AnUnwritableFileIsReportedOnceAndTheGameGoesOn) {
    const auto dir = scratch("unwritable");
    // A folder where the file should be: nothing can open it for writing, whoever runs the test.
    fs::create_directories(dir / "analytics.jsonl");
    engine::Debug::clear();
    JsonLinesAnalytics analytics(dir / "analytics.jsonl");
    for (int i = 0; i < 5; ++i)
        analytics.logEvent("Unlock_Gun", {{"AK47", "Unlock_Gun"}});
    std::size_t reports = 0;
    for (const auto& l : engine::Debug::lines())
        reports += l.text.find("Analytics: cannot write") != std::string::npos;
    EXPECT_EQ(reports, 1u);
    fs::remove_all(dir);
}

TEST(MemoryAnalytics, KeepsEventsAndScreensInOrder) {
    platform::MemoryAnalytics analytics;
    analytics.logScreen("PlayArea");
    analytics.logEvent("GameZop_Click", {{"in game play other game", "GameZop"}});
    EXPECT_EQ(
        analytics.records,
        (std::vector<AnalyticsRecord>{
            {AnalyticsRecord::Kind::Screen, "PlayArea", {}},
            {AnalyticsRecord::Kind::Event, "GameZop_Click", {{"in game play other game", "GameZop"}}}}));
}
