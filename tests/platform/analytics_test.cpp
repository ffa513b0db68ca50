/*
 * Runs the analytics writers against real files in temporary folders and against memory, then
 * checks what they recorded. A file test makes its own folder, logs through the writer, parses the
 * files back as JSON, and compares lines, sizes and sequence numbers. Where sizes must be exact,
 * zero-padded numbers and a fixed clock give lines of equal length, so a limit can be stated in
 * whole lines. Tests that count problem reports clear the Debug log first, since it is reached
 * through static calls and outlives a single test.
 */
#include "engine/core/Debug.h"
#include "platform/JsonLinesAnalytics.h"
#include "platform/MemoryAnalytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using platform::AnalyticsRecord;
using platform::JsonLinesAnalytics;

namespace {

// The process id keeps parallel runs apart and the name keeps tests apart. Deleting first matters
// because a test stopped by an ASSERT skips its own clean-up and process ids come round again.
fs::path scratch(const std::string& name) {
    auto dir = fs::temp_directory_path() / ("downtown-analytics-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A half-written or blank line makes parse throw and so fails the test. A file that cannot be
// opened gives an empty list.
std::vector<nlohmann::json> readLines(const fs::path& f) {
    std::vector<nlohmann::json> out;
    std::ifstream in(f);
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // directory_iterator promises no order, so comparing with a fixed list needs the sort.
    std::sort(names.begin(), names.end());
    return names;
}

// stoi reads decimal by default, so "00000012" gives 12. The line must hold params.n, because the
// const operator[] does not check for a missing key.
int seqOf(const nlohmann::json& line) {
    return std::stoi(line["params"]["n"].get<std::string>());
}

// Numbered events, the numbers zero-padded so that, under a fixed clock, every line has one length.
void logNumbered(JsonLinesAnalytics& analytics, int from, int to) {
    for (int i = from; i < to; ++i) {
        const std::string n = std::to_string(i);
        // Pads to eight digits: 12 becomes 00000012. A longer number would wrap the unsigned
        // subtraction, so keep counts below 100 million.
        analytics.logEvent("Seq", {{"n", std::string(8 - n.size(), '0') + n}});
    }
}

std::chrono::system_clock::time_point fixedTime() {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(1709294400250LL));
}

} // namespace

TEST(JsonLinesAnalytics, AppendsOneTimestampedObjectPerLineAndFlushes) {
    const auto dir = scratch("lines");
    const auto file = dir / "analytics.jsonl";
    // The temporary stream closes at the end of this statement, so the earlier line is on disk
    // before the writer opens the file.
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
    // Objects compare by keys and values, not by written order. Equality also proves that a screen
    // line carries no "params" key.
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
    // Each matching log line adds one, so five events that cannot be written must still total one.
    std::size_t reports = 0;
    for (const auto& l : engine::Debug::lines())
        reports += l.text.find("Analytics: cannot write") != std::string::npos;
    EXPECT_EQ(reports, 1u);
    fs::remove_all(dir);
}

TEST(JsonLinesAnalytics, PastAMebibyteTheFileMovesAsideAndOnlyOneOldFileIsKept) {
    // The event count below is picked for this limit; changing the limit stops the build here.
    static_assert(JsonLinesAnalytics::kMaxBytes == 1024 * 1024);
    const auto dir = scratch("rotate");
    const auto file = dir / "analytics.jsonl";
    JsonLinesAnalytics analytics(file);
    EXPECT_EQ(analytics.oldFile(), dir / "analytics.jsonl.1");
    // Some 85 bytes a line: about three mebibytes, so the file fills and moves aside twice.
    const int events = 36000;
    logNumbered(analytics, 0, events);

    // At 85 bytes a line, a file takes about 12,300 events, so moves come near events 12,300 and
    // 24,700. Two names after two moves show that the second old file replaced the first.
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"analytics.jsonl", "analytics.jsonl.1"}));
    const auto current = readLines(file);
    const auto old = readLines(analytics.oldFile());
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(old.empty());
    // The average line length rounded down, with two bytes of margin. For 85-byte lines the old
    // file must exceed 1,048,576 - 87 bytes, meaning that not even one more line would have
    // fitted.
    const std::uintmax_t line = fs::file_size(file) / current.size() + 2;
    for (const auto& f : {file, analytics.oldFile()})
        EXPECT_LE(fs::file_size(f), JsonLinesAnalytics::kMaxBytes) << f;
    EXPECT_GT(fs::file_size(analytics.oldFile()), JsonLinesAnalytics::kMaxBytes - line) << "moved aside full";
    EXPECT_EQ(seqOf(current.back()), events - 1) << "the newest event is in the current file";
    EXPECT_EQ(seqOf(old.back()) + 1, seqOf(current.front())) << "the old file ends where the current begins";
    for (std::size_t i = 1; i < current.size(); ++i)
        ASSERT_EQ(seqOf(current[i]), seqOf(current[i - 1]) + 1) << "nothing lost inside the current file";
    fs::remove_all(dir);
}

// One row of the size-limit table. Byte counts are multiples of the measured line length, so rows
// hold whatever that length is.
struct RotationCase {
    const char* name;
    std::uintmax_t limit;
    std::uintmax_t existingBytes; // a file left by an earlier run (0: none)
    int events;
    std::uintmax_t wantOldBytes; // 0: no old file
    int wantCurrentLines;
};

TEST(JsonLinesAnalytics, TheSizeLimitCountsWhatEarlierRunsLeftAndMovesAsideWholeLines) {
    // The length of one numbered line, newline included.
    const auto probe = scratch("probe");
    {
        JsonLinesAnalytics one(probe / "a.jsonl", fixedTime);
        logNumbered(one, 0, 1);
    }
    const std::uintmax_t line = fs::file_size(probe / "a.jsonl");
    fs::remove_all(probe);
    // Guards the table: a zero length would make the limits zero and divide by zero below.
    ASSERT_GT(line, 40u);

    // Reaching the limit exactly is allowed: ten lines fill 10 * line and stay, and the eleventh
    // moves them aside. With eight lines already there, two of three events fit and the third
    // starts a new file.
    const std::vector<RotationCase> cases = {
        {"within the limit", 10 * line, 0, 10, 0, 10},
        {"one line over", 10 * line, 0, 11, 10 * line, 1},
        {"an earlier run's lines count", 10 * line, 8 * line, 3, 8 * line + 2 * line, 1},
        {"an earlier, larger file moves aside whole", 10 * line, 50 * line, 1, 50 * line, 1},
        {"a line longer than the limit stands alone", line / 2, 0, 3, line, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dir = scratch("cases");
        const auto file = dir / "analytics.jsonl";
        if (c.existingBytes) {
            std::ofstream earlier(file, std::ios::binary);
            JsonLinesAnalytics writer(dir / "earlier.jsonl", fixedTime);
            // The real writer produces the earlier content, 8 * line bytes giving eight lines. It
            // keeps the default limit, which even 50 lines do not reach.
            logNumbered(writer, 0, static_cast<int>(c.existingBytes / line));
            earlier << std::ifstream(dir / "earlier.jsonl", std::ios::binary).rdbuf();
            earlier.close();
            // Removed so that the count of names at the end sees just the log and its old file.
            fs::remove(dir / "earlier.jsonl");
            ASSERT_EQ(fs::file_size(file), c.existingBytes);
        }
        JsonLinesAnalytics analytics(file, fixedTime, c.limit);
        logNumbered(analytics, 0, c.events);
        EXPECT_EQ(readLines(file).size(), static_cast<std::size_t>(c.wantCurrentLines));
        EXPECT_EQ(seqOf(readLines(file).back()), c.events - 1);
        if (c.wantOldBytes) {
            ASSERT_TRUE(fs::exists(analytics.oldFile()));
            EXPECT_EQ(fs::file_size(analytics.oldFile()), c.wantOldBytes);
        } else {
            EXPECT_FALSE(fs::exists(analytics.oldFile()));
        }
        EXPECT_EQ(namesIn(dir).size(), c.wantOldBytes ? 2u : 1u);
        fs::remove_all(dir);
    }
}

TEST(JsonLinesAnalytics, AFullFileThatCannotMoveAsideIsEmptiedAndSaidSo) {
    const auto dir = scratch("stuck");
    const auto file = dir / "analytics.jsonl";
    // A non-empty folder where the old file should go: nothing can be renamed onto it.
    fs::create_directories(dir / "analytics.jsonl.1");
    std::ofstream(dir / "analytics.jsonl.1" / "keep") << "x";
    engine::Debug::clear();
    // About eleven lines fit in 1000 bytes, so a hundred events fill the file some nine times, and
    // each time the move fails.
    JsonLinesAnalytics analytics(file, std::chrono::system_clock::now, 1000);
    logNumbered(analytics, 0, 100);
    EXPECT_LE(fs::file_size(file), 1000u) << "the file stays within the limit";
    EXPECT_EQ(seqOf(readLines(file).back()), 99);
    std::size_t reports = 0;
    for (const auto& l : engine::Debug::lines())
        reports += l.text.find("Analytics: cannot move") != std::string::npos;
    EXPECT_GE(reports, 1u);
    EXPECT_TRUE(fs::exists(dir / "analytics.jsonl.1" / "keep"));
    fs::remove_all(dir);
}

// Both kinds share one list, which keeps the order between a screen and an event; a screen has
// empty parameters.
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
