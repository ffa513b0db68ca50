#pragma once
// The debug log: every line the game writes goes to standard error and into an in-memory record that
// tests and scripts read back (bounded: see LogLines).
#include "engine/core/LogLines.h"

#include <cstddef>
#include <string_view>

namespace engine {

class Debug {
public:
    static void log(std::string_view text);
    static void logWarning(std::string_view text);
    static void logError(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // The lines kept of those written since the process started (or the last clear), oldest first.
    static const LogLines& lines();
    static void clear();
    // A scene is loading: the lines from here on are kept until the next one.
    static void markScene();
    // Whether lines are echoed to standard error as well (on by default).
    static void setEcho(bool echo);

    // True when some line since `fromIndex` contains `text`.
    static bool contains(std::string_view text, std::size_t fromIndex = 0);
};

} // namespace engine
