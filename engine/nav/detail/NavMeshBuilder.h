#pragma once
// Turns a NavMeshInput into the tile data of a tiled navigation mesh on a pool of worker threads.
// Internal to engine/nav: the tiles are opaque bytes that NavMesh hands to Detour on the main thread.
#include "engine/nav/NavMeshInput.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace engine {

struct NavTileData {
    int x = 0, z = 0;
    std::vector<unsigned char> bytes; // one Detour tile
};

// Everything needed to put a built mesh together again, from a build or from the cache.
struct NavMeshData {
    glm::vec3 origin{0.0f};
    float tileWidth = 0.0f;
    int tilesX = 0, tilesZ = 0;
    int maxPolysPerTile = 0;
    std::vector<NavTileData> tiles; // only tiles that have polygons
};

class NavMeshBuilder {
public:
    // Blocks until every tile is done, or returns early (with what is done) once `cancel` is set.
    static NavMeshData build(const NavMeshInput& input, const std::atomic<bool>& cancel);
};

} // namespace engine
