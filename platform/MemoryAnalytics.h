/*
 * Appends each event and screen view to a public vector that callers read directly.
 */
#pragma once
// Analytics kept in memory, in the order sent: what tests read.
#include "platform/Analytics.h"

#include <vector>

namespace platform {

struct AnalyticsRecord {
    enum class Kind { Event, Screen };
    Kind kind;
    std::string name;
    AnalyticsParams params;
    bool operator==(const AnalyticsRecord&) const = default;
};

class MemoryAnalytics : public Analytics {
public:
    void logEvent(const std::string& name, const AnalyticsParams& params) override {
        records.push_back({AnalyticsRecord::Kind::Event, name, params});
    }
    void logScreen(const std::string& screen) override {
        // A screen has no parameters, so a record compared with this one must leave params empty
        // too.
        records.push_back({AnalyticsRecord::Kind::Screen, screen, {}});
    }

    std::vector<AnalyticsRecord> records;
};

} // namespace platform
