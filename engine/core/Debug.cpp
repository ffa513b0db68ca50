#include "engine/core/Debug.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

struct LogState {
    std::vector<LogLine> lines;
    bool echo = true;
    std::shared_ptr<spdlog::logger> sink = [] {
        auto logger = spdlog::stderr_color_st("downtown");
        logger->set_pattern("[%l] %v");
        return logger;
    }();
};

LogState& state() {
    static LogState s;
    return s;
}

} // namespace

void Debug::write(LogLevel level, std::string_view text) {
    auto& s = state();
    s.lines.push_back({level, std::string(text)});
    if (!s.echo) return;
    switch (level) {
    case LogLevel::Info:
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

const std::vector<LogLine>& Debug::lines() {
    return state().lines;
}
void Debug::clear() {
    state().lines.clear();
}
void Debug::setEcho(bool echo) {
    state().echo = echo;
}

bool Debug::contains(std::string_view text, std::size_t fromIndex) {
    const auto& lines = state().lines;
    for (std::size_t i = fromIndex; i < lines.size(); ++i)
        if (lines[i].text.find(text) != std::string::npos) return true;
    return false;
}

} // namespace engine
