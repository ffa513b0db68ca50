#include "engine/nav/detail/NavMeshCache.h"

#include <recastnavigation/DetourNavMesh.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'D', 'T', 'N', 'A', 'V', 'M', 'S', 'H'};
// Bump when the file layout or the way tiles are built changes: old files then miss the cache.
constexpr std::uint32_t kFormatVersion = 1;

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }
};

class Writer {
public:
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        out.insert(out.end(), b, b + n);
    }
    std::vector<unsigned char> out;
};

class Reader {
public:
    Reader(const unsigned char* p, std::size_t n) : p_(p), n_(n) {}
    template <class T> bool value(T& v) { return bytes(&v, sizeof v); }
    bool bytes(void* dst, std::size_t n) {
        if (n > n_ - at_) return false;
        std::memcpy(dst, p_ + at_, n);
        at_ += n;
        return true;
    }
    bool atEnd() const { return at_ == n_; }

private:
    const unsigned char* p_;
    std::size_t n_;
    std::size_t at_ = 0;
};

} // namespace

std::uint64_t NavMeshCache::key(const NavMeshInput& input) {
    Fnv f;
    f.value(kFormatVersion);
    f.value(static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
    f.value(static_cast<std::uint64_t>(input.vertices.size()));
    for (const auto& v : input.vertices) {
        f.value(v.x);
        f.value(v.y);
        f.value(v.z);
    }
    f.value(static_cast<std::uint64_t>(input.indices.size()));
    f.bytes(input.indices.data(), input.indices.size() * sizeof(std::uint32_t));
    f.bytes(input.triangleAreas.data(), input.triangleAreas.size());
    // Field by field: padding bytes would make equal settings hash differently. Worker count
    // changes nothing in the result and stays out.
    const auto& s = input.settings;
    for (float x : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                    s.minRegionArea, s.mergeRegionArea, s.maxEdgeLength, s.maxSimplificationError,
                    s.detailSampleDistance, s.detailSampleMaxError})
        f.value(x);
    f.value(s.tileSize);
    return f.h;
}

fs::path NavMeshCache::fileFor(const fs::path& folder, std::uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(key));
    return folder / name;
}

fs::path NavMeshCache::defaultFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return fs::path(xdg) / "downtown" / "navmesh";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".cache" / "downtown" / "navmesh";
    return fs::temp_directory_path() / "downtown" / "navmesh";
}

std::optional<NavMeshData> NavMeshCache::load(const fs::path& file, std::uint64_t key, std::string& problem) {
    problem.clear();
    std::error_code ec;
    if (!fs::exists(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "cannot be read";
        return std::nullopt;
    }
    const std::vector<unsigned char> all{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    if (all.size() < sizeof kMagic + sizeof(std::uint64_t)) {
        problem = "is too short";
        return std::nullopt;
    }
    const std::size_t bodySize = all.size() - sizeof(std::uint64_t);
    Fnv sum;
    sum.bytes(all.data(), bodySize);
    std::uint64_t stored = 0;
    std::memcpy(&stored, all.data() + bodySize, sizeof stored);
    if (stored != sum.h) {
        problem = "fails its checksum";
        return std::nullopt;
    }

    Reader r(all.data(), bodySize);
    char magic[8];
    std::uint32_t version = 0;
    std::uint64_t fileKey = 0;
    NavMeshData d;
    std::uint32_t count = 0;
    if (!r.bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
        !r.value(version) || version != kFormatVersion || !r.value(fileKey) || fileKey != key) {
        problem = "belongs to another input or format";
        return std::nullopt;
    }
    bool ok = r.value(d.origin.x) && r.value(d.origin.y) && r.value(d.origin.z) && r.value(d.tileWidth) &&
              r.value(d.tilesX) && r.value(d.tilesZ) && r.value(d.maxPolysPerTile) && r.value(count);
    ok = ok && d.tilesX > 0 && d.tilesZ > 0 && count <= static_cast<std::uint32_t>(d.tilesX * d.tilesZ);
    for (std::uint32_t i = 0; ok && i < count; ++i) {
        NavTileData t;
        std::uint32_t size = 0;
        ok = r.value(t.x) && r.value(t.z) && r.value(size) && size >= sizeof(dtMeshHeader);
        if (!ok) break;
        t.bytes.resize(size);
        ok = r.bytes(t.bytes.data(), size);
        if (ok) {
            const auto* header = reinterpret_cast<const dtMeshHeader*>(t.bytes.data());
            ok = header->magic == DT_NAVMESH_MAGIC && header->version == DT_NAVMESH_VERSION &&
                 header->x == t.x && header->y == t.z;
        }
        d.tiles.push_back(std::move(t));
    }
    if (!ok || !r.atEnd()) {
        problem = "is malformed";
        return std::nullopt;
    }
    return d;
}

bool NavMeshCache::save(const fs::path& file, std::uint64_t key, const NavMeshData& d, std::string& problem) {
    Writer w;
    w.bytes(kMagic, sizeof kMagic);
    w.value(kFormatVersion);
    w.value(key);
    w.value(d.origin.x);
    w.value(d.origin.y);
    w.value(d.origin.z);
    w.value(d.tileWidth);
    w.value(d.tilesX);
    w.value(d.tilesZ);
    w.value(d.maxPolysPerTile);
    w.value(static_cast<std::uint32_t>(d.tiles.size()));
    for (const auto& t : d.tiles) {
        w.value(t.x);
        w.value(t.z);
        w.value(static_cast<std::uint32_t>(t.bytes.size()));
        w.bytes(t.bytes.data(), t.bytes.size());
    }
    Fnv sum;
    sum.bytes(w.out.data(), w.out.size());
    w.value(sum.h);

    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // A name of its own per writer, so two processes building the same mesh do not mix their bytes.
    static std::atomic<unsigned> counter{0};
    fs::path temp = file;
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(w.out.data()), static_cast<std::streamsize>(w.out.size()));
        if (!out.flush()) {
            problem = "cannot write " + temp.string();
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        problem = "cannot rename " + temp.string() + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace engine
