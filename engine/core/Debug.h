#pragma once
// The debug log: every line the game writes goes to standard error and into an in-memory record that
// tests and scripts read back.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Debug {
public:
    static void log(std::string_view text);
    static void logWarning(std::string_view text);
    static void logError(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Every line written since the process started (or the last clear), oldest first.
    static const std::vector<LogLine>& lines();
    static void clear();
    // Whether lines are echoed to standard error as well (on by default).
    static void setEcho(bool echo);

    // True when some line since `fromIndex` contains `text`.
    static bool contains(std::string_view text, std::size_t fromIndex = 0);
};

} // namespace engine
