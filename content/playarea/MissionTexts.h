#pragma once
// The words of the twenty missions (missions.json): the free-roam line, and per level the prompt at the
// marker, the brief and the line shown while the mission runs.
#include "content/DataFiles.h"

#include <string>
#include <vector>

namespace content {

struct MissionTexts {
    static constexpr std::size_t kLevelCount = 20;

    std::string defaultMsg;
    std::vector<std::string> shortMessage;
    std::vector<std::string> longMessage;
    std::vector<std::string> msgLevel;

    // Throws DataError naming the file and field when a text is missing or not a string.
    static MissionTexts read(const DataFile& file);
    static MissionTexts load() { return read(DataFile("missions.json")); }
};

} // namespace content
