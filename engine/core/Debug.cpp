/*
 * Every line goes through write, which records it first and then echoes it to standard error if
 * echo is on. Record, switch and sink share one state object.
 */
#include "engine/core/Debug.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {
namespace {

struct LogState {
    LogLines lines;
    bool echo = true;
    std::shared_ptr<spdlog::logger> sink = [] {
        auto logger = spdlog::stderr_color_st("downtown");
        logger->set_pattern("[%l] %v");
        return logger;
    }();
};

// Built on first use, so logging works even from another file's static initialisers, and the named
// logger is registered just once.
LogState& state() {
    static LogState s;
    return s;
}

} // namespace

void Debug::write(LogLevel level, std::string_view text) {
    auto& s = state();
    s.lines.add({level, std::string(text)});
    if (!s.echo) return;
    switch (level) {
    case LogLevel::Info:
        // The text is passed as an argument, not as the format, so braces in it print literally.
        s.sink->info("{}", text);
        break;
    case LogLevel::Warning:
        s.sink->warn("{}", text);
        break;
    case LogLevel::Error:
        s.sink->error("{}", text);
        break;
    }
}

void Debug::log(std::string_view text) {
    write(LogLevel::Info, text);
}
void Debug::logWarning(std::string_view text) {
    write(LogLevel::Warning, text);
}
void Debug::logError(std::string_view text) {
    write(LogLevel::Error, text);
}

const LogLines& Debug::lines() {
    return state().lines;
}
void Debug::markScene() {
    state().lines.markScene();
}
void Debug::clear() {
    state().lines.clear();
}
void Debug::setEcho(bool echo) {
    state().echo = echo;
}

bool Debug::contains(std::string_view text, std::size_t fromIndex) {
    const auto& lines = state().lines;
    // Starts no earlier than the oldest line kept: with first() at 40, a fromIndex of 10 begins at
    // 40.
    for (std::size_t i = std::max(fromIndex, lines.first()); i < lines.size(); ++i)
        if (lines[i].text.find(text) != std::string::npos) return true;
    return false;
}

} // namespace engine
