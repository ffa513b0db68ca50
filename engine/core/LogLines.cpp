/*
 * Appends log lines and drops the oldest, counting the dropped ones so that line numbers stay
 * valid.
 */
#include "engine/core/LogLines.h"

namespace engine {

void LogLines::add(LogLine line) {
    kept_.push_back(std::move(line));
    trim();
}

void LogLines::markScene() {
    sceneMark_ = size();
    trim();
}

void LogLines::clear() {
    kept_.clear();
    first_ = 0;
    sceneMark_ = 0;
}

void LogLines::trim() {
    while (!kept_.empty()) {
        // With the mark at 1500 and first_ at 0, 500 lines go.
        const bool historyFull = first_ < sceneMark_ && sceneMark_ - first_ > kHistoryLines;
        if (!historyFull && kept_.size() <= kSceneLines + kHistoryLines) break;
        kept_.pop_front();
        ++first_;
    }
}

} // namespace engine
