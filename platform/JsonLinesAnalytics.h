#pragma once
// Desktop analytics: one JSON object a line, appended to a file (analytics.jsonl in the data folder)
// and flushed at once so a crash loses nothing already sent. A line that would take the file past its
// size limit first moves it aside as analytics.jsonl.1 (replacing the one before), so the folder holds
// at most the current file and one old one, each within the limit (unless one line alone exceeds it).
#include "platform/Analytics.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

namespace platform {

class JsonLinesAnalytics : public Analytics {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static constexpr const char* kFileName = "analytics.jsonl";
    // A mebibyte is some ten thousand events: weeks of play, and small enough to mail or open anywhere.
    static constexpr std::uintmax_t kMaxBytes = 1024 * 1024;

    explicit JsonLinesAnalytics(std::filesystem::path file, Clock clock = std::chrono::system_clock::now,
                                std::uintmax_t maxBytes = kMaxBytes);

    void logEvent(const std::string& name, const AnalyticsParams& params) override;
    void logScreen(const std::string& screen) override;

    const std::filesystem::path& file() const { return file_; }
    // Where the previous file goes when the current one is full: the same name with ".1" added.
    std::filesystem::path oldFile() const;

private:
    void append(const std::string& line);
    void open(bool fresh);
    void rotate();

    std::filesystem::path file_;
    Clock clock_;
    std::uintmax_t maxBytes_;
    std::uintmax_t size_ = 0; // bytes in the current file
    std::ofstream out_;
    bool failed_ = false;
};

} // namespace platform
