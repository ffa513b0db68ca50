#pragma once
// Desktop analytics: one JSON object a line, appended to a file (analytics.jsonl in the data folder)
// and flushed at once so a crash loses nothing already sent.
#include "platform/Analytics.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

namespace platform {

class JsonLinesAnalytics : public Analytics {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit JsonLinesAnalytics(std::filesystem::path file, Clock clock = std::chrono::system_clock::now);

    void logEvent(const std::string& name, const AnalyticsParams& params) override;
    void logScreen(const std::string& screen) override;

    const std::filesystem::path& file() const { return file_; }

private:
    void append(const std::string& line);

    std::filesystem::path file_;
    Clock clock_;
    std::ofstream out_;
    bool failed_ = false;
};

} // namespace platform
