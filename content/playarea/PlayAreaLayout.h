#pragma once
// Where the play scene puts things: the twenty mission markers and the player's spawn poses, as the
// designers lay them out in playarea.json.
#include "content/DataFiles.h"

#include <glm/vec3.hpp>

#include <vector>

namespace content {

struct SpawnPose {
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f}; // Euler angles, degrees
};

struct PlayAreaLayout {
    static constexpr std::size_t kMarkerCount = 20;

    std::vector<glm::vec3> missionPosition; // one per level, level 1 first
    std::vector<SpawnPose> randomPlayerPositions;

    // Throws DataError naming the file and field when the layout is not what the scene needs.
    static PlayAreaLayout read(const DataFile& file);
    static PlayAreaLayout load() { return read(DataFile("playarea.json")); }
};

} // namespace content
