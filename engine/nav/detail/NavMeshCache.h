#pragma once
// Built navigation meshes on disk, one file per input, named by a hash of the input and its settings.
// Internal to engine/nav. Files are written to a temporary name and renamed, so a reader never sees
// half a file; a file that fails its checks is reported and treated as absent. Every count in a file is
// checked against its length before Detour sees it: a file is read from disk, and disk is not trusted.
#include "engine/nav/detail/NavMeshBuilder.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class NavMeshCache {
public:
    // A city's mesh takes a few megabytes; a file far beyond that is not one of ours.
    static constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

    // FNV-1a over the geometry, the areas, the settings that shape the mesh and the file format.
    static std::uint64_t key(const NavMeshInput& input);
    static std::filesystem::path fileFor(const std::filesystem::path& folder, std::uint64_t key);
    // The default folder: $XDG_CACHE_HOME/downtown/navmesh, else ~/.cache/downtown/navmesh.
    static std::filesystem::path defaultFolder();

    // Empty when there is no file; `problem` says why a file that exists was not usable.
    static std::optional<NavMeshData> load(const std::filesystem::path& file, std::uint64_t key,
                                           std::string& problem);
    // False (with `problem`) when the file could not be written.
    static bool save(const std::filesystem::path& file, std::uint64_t key, const NavMeshData& data,
                     std::string& problem);
};

} // namespace engine
