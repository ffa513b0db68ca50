/*
 * Turns the layout file into marker positions and spawn poses, stopping at the first list that
 * breaks its rule.
 */
#include "content/playarea/PlayAreaLayout.h"

#include <string>

namespace content {

PlayAreaLayout PlayAreaLayout::read(const DataFile& file) {
    PlayAreaLayout layout;
    const DataNode root = file.root();

    const DataNode markers = root.at("missionPosition");
    // The count must be exactly 20, one marker per level: 19 or 21 both fail.
    if (markers.size() != kMarkerCount)
        markers.fail("expected " + std::to_string(kMarkerCount) + " positions, found " +
                     std::to_string(markers.size()));
    for (std::size_t i = 0; i < markers.size(); ++i)
        layout.missionPosition.push_back(markers.at(i).vec3());

    const DataNode spawns = root.at("randomPlayerPositions");
    // One pose is enough, but an empty list would leave nowhere to spawn.
    if (spawns.size() == 0) spawns.fail("expected at least one spawn pose");
    for (std::size_t i = 0; i < spawns.size(); ++i) {
        const DataNode pose = spawns.at(i);
        layout.randomPlayerPositions.push_back({pose.at("position").vec3(), pose.at("rotation").vec3()});
    }
    return layout;
}

} // namespace content
