// Navigation cache files as a crash, a full disk or another build may leave them, through the loader
// and then the queries the game makes of the mesh it installed. The harness writes each input as the
// cache file of one small real input, with the input's key and the file's checksum made right, so that
// mutations reach the tiles instead of stopping at the checksum. Run with DOWNTOWN_FUZZ_SEED_DIR=DIR to
// copy the cache file the engine writes into DIR (that is how the seed corpus is made).
#include "FuzzFolder.h"
#include "engine/core/Debug.h"
#include "engine/nav/NavHash.h"
#include "engine/nav/NavMesh.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fuzz::FuzzFolder* folder = nullptr;
engine::NavMesh* nav = nullptr;
engine::NavMeshInput input;
fs::path cacheFile;
std::uint64_t cacheKey = 0;

// The file's layout: 8 bytes of magic, a 4-byte version, the 8-byte key, ... and the cache's checksum of
// all that.
constexpr std::size_t kKeyAt = 12;
constexpr std::size_t kSumSize = 8;

// A floor with a wall and a ramp: more than one tile, polygons of two areas, a path that bends.
engine::NavMeshInput smallCourt() {
    engine::NavMeshInput in;
    in.addQuad({0.0f, 0.0f, 0.0f}, {24.0f, 24.0f});
    in.addBox({0.0f, 1.0f, 2.0f}, {10.0f, 2.0f, 1.0f}, glm::quat(1, 0, 0, 0), engine::NavArea::NotWalkable);
    in.addQuad({8.0f, 0.01f, -8.0f}, {4.0f, 4.0f}, 3);
    in.settings.tileSize = 32;
    in.settings.workerThreads = 1;
    return in;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::setEcho(false);
    static const fuzz::FuzzFolder scratch("nav");
    folder = &scratch;
    static engine::NavMesh mesh;
    nav = &mesh;
    nav->setCacheFolder(folder->path());
    input = smallCourt();
    cacheKey = nav->build(input).key;
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(cacheKey));
    cacheFile = folder->path() / name;
    if (!fs::exists(cacheFile)) {
        std::fprintf(stderr, "nav_cache: the engine wrote no %s\n", cacheFile.c_str());
        std::abort();
    }
    if (const char* seeds = std::getenv("DOWNTOWN_FUZZ_SEED_DIR")) {
        fs::create_directories(seeds);
        fs::copy_file(cacheFile, fs::path(seeds) / "court.navmesh", fs::copy_options::overwrite_existing);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    if (bytes.size() >= kKeyAt + sizeof cacheKey + kSumSize) {
        std::memcpy(bytes.data() + kKeyAt, &cacheKey, sizeof cacheKey);
        const std::uint64_t sum = engine::NavHash::of(bytes.data(), bytes.size() - kSumSize);
        std::memcpy(bytes.data() + bytes.size() - kSumSize, &sum, sizeof sum);
    }
    {
        std::ofstream out(cacheFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const engine::NavMeshBuildReport& report = nav->build(input);
    if (!report.built) __builtin_trap();
    // What the game asks of an installed mesh.
    (void)nav->samplePosition({3.0f, 0.0f, -3.0f}, 2.0f);
    (void)nav->samplePosition({8.0f, 0.0f, -8.0f}, 2.0f, 1 << 3);
    (void)nav->raycast({-9.0f, 0.0f, -9.0f}, {9.0f, 0.0f, 9.0f});
    const engine::NavMeshPath path = nav->calculatePath({-6.0f, 0.0f, 6.0f}, {6.0f, 0.0f, 6.0f});
    if (path.status == engine::NavMeshPathStatus::Invalid && !path.corners.empty()) __builtin_trap();
    (void)nav->triangulation();
    engine::Debug::clear();
    return 0;
}
