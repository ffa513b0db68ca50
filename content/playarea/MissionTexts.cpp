/*
 * Turns the missions data into three parallel lists of strings, where the same index in each
 * belongs to the same level.
 */
#include "content/playarea/MissionTexts.h"

namespace content {

MissionTexts MissionTexts::read(const DataFile& file) {
    MissionTexts texts;
    const DataNode root = file.root();
    texts.defaultMsg = root.at("defaultMsg").string();
    const DataNode levels = root.at("levels");
    // The count is checked before a level is read, so a short or overlong list is reported as
    // such.
    if (levels.size() != kLevelCount)
        levels.fail("expected " + std::to_string(kLevelCount) + " levels, found " +
                    std::to_string(levels.size()));
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const DataNode level = levels.at(i);
        texts.shortMessage.push_back(level.at("shortMessage").string());
        texts.longMessage.push_back(level.at("longMessage").string());
        texts.msgLevel.push_back(level.at("msgLevel").string());
    }
    return texts;
}

} // namespace content
