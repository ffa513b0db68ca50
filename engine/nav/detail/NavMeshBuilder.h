#pragma once
// Turns a NavMeshInput into the tile data of a tiled navigation mesh on a pool of worker threads.
// Internal to engine/nav: the tiles are opaque bytes that NavMesh hands to Detour on the main thread.
#include "engine/nav/NavMeshInput.h"

#include <recastnavigation/DetourAlloc.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct DetourBytesFree {
    void operator()(unsigned char* p) const { dtFree(p); }
};

// One Detour tile. A built tile has a buffer of its own, which Detour takes over when the tile is added;
// a tile read from the cache points into the file's bytes, which the mesh keeps as long as it lives.
struct NavTileData {
    int x = 0, z = 0;
    unsigned char* bytes = nullptr;
    std::size_t size = 0;
    std::unique_ptr<unsigned char, DetourBytesFree> owned; // empty for a tile inside `storage`
};

// Everything needed to put a built mesh together again, from a build or from the cache.
struct NavMeshData {
    glm::vec3 origin{0.0f};
    float tileWidth = 0.0f;
    int tilesX = 0, tilesZ = 0;
    int maxPolysPerTile = 0;
    std::vector<NavTileData> tiles; // only tiles that have polygons
    std::shared_ptr<void> storage;  // what tiles without a buffer of their own point into
};

class NavMeshBuilder {
public:
    // Blocks until every tile is done, or returns early (with what is done) once `cancel` is set.
    static NavMeshData build(const NavMeshInput& input, const std::atomic<bool>& cancel);
};

} // namespace engine
