#pragma once
// Where the game's analytics go: named custom events with string parameters, and screen visits.
#include <map>
#include <string>

namespace platform {

using AnalyticsParams = std::map<std::string, std::string>;

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void logEvent(const std::string& name, const AnalyticsParams& params) = 0;
    virtual void logScreen(const std::string& screen) = 0;
};

} // namespace platform
