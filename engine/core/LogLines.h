#pragma once
// The debug log's record in memory. Lines are numbered from the first written (or the last clear), so a
// mark taken as size() stays meaningful however many old lines have been let go since. What is kept:
// every line since the last scene load, which is what a script's `expect log` looks through (up to
// kSceneLines, so an endless run stays bounded), and before it the newest kHistoryLines.
#include <cstddef>
#include <deque>
#include <string>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class LogLines {
public:
    static constexpr std::size_t kHistoryLines = 1000;
    static constexpr std::size_t kSceneLines = 20000;

    // One past the number of the newest line.
    std::size_t size() const { return first_ + kept_.size(); }
    // The number of the oldest line kept.
    std::size_t first() const { return first_; }
    std::size_t kept() const { return kept_.size(); }
    // A line by its number, first() <= index < size().
    const LogLine& operator[](std::size_t index) const { return kept_[index - first_]; }
    // The kept lines, oldest first.
    auto begin() const { return kept_.begin(); }
    auto end() const { return kept_.end(); }

    void add(LogLine line);
    // Lines from here on belong to the scene now loading.
    void markScene();
    void clear();

private:
    void trim();

    std::deque<LogLine> kept_;
    std::size_t first_ = 0;
    std::size_t sceneMark_ = 0;
};

} // namespace engine
