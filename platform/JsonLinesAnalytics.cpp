/*
 * Stamps each event or screen view with the clock's time, turns it into one line of JSON and hands
 * the text to append, which opens the file on first use and calls rotate when needed. From then on
 * size_ is counted up with each write instead of asking the disk, and it decides when to rotate.
 * The first failed open or write sets failed_, after which append returns at once for the life of
 * the object.
 */
#include "platform/JsonLinesAnalytics.h"

#include "engine/core/Debug.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>

namespace platform {
using nlohmann::json;

namespace {

// ISO 8601 in UTC with milliseconds: sortable as text and readable by any tool.
std::string timestamp(std::chrono::system_clock::time_point t) {
    // Both steps use floor, so times before 1970 round down: 1 ms before the epoch gives second -1
    // and remainder -1, printed as .999.
    const auto sinceEpoch = std::chrono::floor<std::chrono::milliseconds>(t.time_since_epoch());
    const std::time_t seconds =
        static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(sinceEpoch).count());
    const int millis = static_cast<int>(sinceEpoch.count() % 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", millis < 0 ? millis + 1000 : millis);
    return text;
}

} // namespace

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file, Clock clock, std::uintmax_t maxBytes)
    : file_(std::move(file)), clock_(std::move(clock)), maxBytes_(maxBytes) {}

std::filesystem::path JsonLinesAnalytics::oldFile() const {
    std::filesystem::path old = file_;
    old += ".1";
    return old;
}

void JsonLinesAnalytics::logEvent(const std::string& name, const AnalyticsParams& params) {
    json line = {{"time", timestamp(clock_())}, {"kind", "event"}, {"name", name}, {"params", params}};
    append(line.dump());
}

void JsonLinesAnalytics::logScreen(const std::string& screen) {
    json line = {{"time", timestamp(clock_())}, {"kind", "screen"}, {"name", screen}};
    append(line.dump());
}

void JsonLinesAnalytics::open(bool fresh) {
    out_.close();
    // After rotate the stream is already closed, so the second close sets failbit; clear() drops
    // it before reopening.
    out_.clear();
    out_.open(file_, std::ios::binary | (fresh ? std::ios::trunc : std::ios::app));
    std::error_code ec;
    const std::uintmax_t existing = fresh ? 0 : std::filesystem::file_size(file_, ec);
    size_ = ec ? 0 : existing;
}

// The full file becomes the old one; should it refuse to move, the events in it are given up rather
// than let the file grow on.
void JsonLinesAnalytics::rotate() {
    out_.close();
    std::error_code ec;
    std::filesystem::rename(file_, oldFile(), ec);
    if (ec)
        engine::Debug::logWarning("Analytics: cannot move " + file_.string() + " aside (" + ec.message() +
                                  "); its events are dropped");
    open(true);
}

void JsonLinesAnalytics::append(const std::string& line) {
    if (failed_) return;
    if (!out_.is_open()) {
        std::error_code ec;
        if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
        open(false);
    }
    const std::uintmax_t bytes = line.size() + 1;
    // With a limit of 100 and 90 bytes held, a 10-character line needs 11 with its newline, 101 in
    // all, and rotates first. An empty file is not rotated, so a single oversized line is still
    // written.
    if (out_ && size_ > 0 && size_ + bytes > maxBytes_) rotate();
    if (out_) {
        out_ << line << '\n';
        out_.flush();
        size_ += bytes;
    }
    if (!out_) {
        // Analytics never stop the game: say so once and drop the rest quietly.
        failed_ = true;
        engine::Debug::logWarning("Analytics: cannot write " + file_.string() +
                                  "; events of this run are dropped");
    }
}

} // namespace platform
