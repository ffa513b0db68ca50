#include "engine/nav/detail/NavMeshCache.h"

#include "engine/core/FileRead.h"
#include "engine/nav/NavHash.h"

#include <recastnavigation/DetourNavMesh.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'D', 'T', 'N', 'A', 'V', 'M', 'S', 'H'};
// Bump when the file layout or the way tiles are built changes: old files then miss the cache.
constexpr std::uint32_t kFormatVersion = 2;
// Metres from the origin; far beyond any map, far below where squared distances overflow a float.
constexpr float kMaxCoordinate = 1.0e6f;
// A tile's vertices lie in its box; its detail heights may stand a little above or below it.
constexpr float kVertexSlack = 1.0f;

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
    Reader(unsigned char* p, std::size_t n) : p_(p), n_(n) {}
    template <class T> bool value(T& v) { return bytes(&v, sizeof v); }
    bool bytes(void* dst, std::size_t n) {
        if (n > n_ - at_) return false;
        // An empty tile has no buffer to copy into, and memcpy wants one even for no bytes.
        if (n == 0) return true;
        std::memcpy(dst, p_ + at_, n);
        at_ += n;
        return true;
    }
    // The next n bytes where they are, without a copy; null when fewer are left.
    unsigned char* take(std::size_t n) {
        if (n > n_ - at_) return nullptr;
        unsigned char* p = p_ + at_;
        at_ += n;
        return p;
    }
    bool atEnd() const { return at_ == n_; }

private:
    unsigned char* p_;
    std::size_t n_;
    std::size_t at_ = 0;
};

// Detour trusts a tile's header: its counts say where each array starts and how long it is, and the
// indices inside the arrays are followed without a look. A tile from disk is checked here against its
// own length and against itself before Detour is given it.

std::uint64_t align4(std::uint64_t n) {
    return (n + 3) & ~std::uint64_t{3};
}

template <class T> T at(const unsigned char* base, std::uint64_t offset, std::uint64_t index) {
    T v;
    std::memcpy(&v, base + offset + index * sizeof(T), sizeof v);
    return v;
}

bool finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Tiles are laid in the file at multiples of four bytes, which is all the alignment Detour's structs need.
static_assert(alignof(dtMeshHeader) <= 4 && alignof(dtPoly) <= 4 && alignof(dtLink) <= 4 &&
              alignof(dtPolyDetail) <= 4 && alignof(dtBVNode) <= 4 && alignof(dtOffMeshConnection) <= 4);

// Empty when the tile is sound; otherwise what is wrong with it.
std::string tileProblem(const NavTileData& t, int maxPolysPerTile) {
    if (t.size < sizeof(dtMeshHeader)) return "is shorter than its header";
    // Detour reads the tile in place through its structs, four bytes wide at most.
    if (t.size % 4 != 0 || reinterpret_cast<std::uintptr_t>(t.bytes) % 4 != 0)
        return "is not aligned to four bytes";
    dtMeshHeader h;
    std::memcpy(&h, t.bytes, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return "is not a Detour tile";
    if (h.x != t.x || h.y != t.z || h.layer != 0) return "sits elsewhere than its header says";
    for (int n : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                  h.detailTriCount, h.bvNodeCount, h.offMeshConCount, h.offMeshBase})
        if (n < 0) return "has a negative count";
    if (h.polyCount == 0 || h.polyCount > maxPolysPerTile) return "has a polygon count out of range";
    if (h.maxLinkCount == 0) return "has no room for links";
    if (h.offMeshConCount > h.polyCount || h.offMeshBase != h.polyCount - h.offMeshConCount)
        return "has off-mesh connections that are not its last polygons";
    // Every ground polygon has its detail mesh, found by the polygon's index.
    if (h.detailMeshCount < h.offMeshBase || h.detailMeshCount > h.polyCount)
        return "has a detail mesh count unlike its polygon count";
    if (h.bvNodeCount > 2 * h.polyCount) return "has more bounding volume nodes than polygons allow";
    if (!finite(h.bmin, 3) || !finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) ||
        !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) ||
        !std::isfinite(h.walkableClimb))
        return "has bounds that are not numbers";
    // Detour's nearest-point search keeps the closest edge it finds; distances that overflow to
    // infinity find none, and it then reads through the null edge it started with. Coordinates are
    // held to a range no city comes near, and every vertex to its tile's box.
    for (int a = 0; a < 3; ++a)
        if (std::abs(h.bmin[a]) > kMaxCoordinate || std::abs(h.bmax[a]) > kMaxCoordinate ||
            h.bmin[a] > h.bmax[a])
            return "has bounds out of range";
    const auto insideBounds = [&h](const float* v) {
        for (int a = 0; a < 3; ++a)
            if (!(v[a] >= h.bmin[a] - kVertexSlack && v[a] <= h.bmax[a] + kVertexSlack)) return false;
        return true;
    };

    // The arrays follow the header in this order, each padded to four bytes, as Detour lays them out.
    // Counts are at most 2^31, so none of the 64-bit sums below can overflow.
    const auto n = [](int count) { return static_cast<std::uint64_t>(count); };
    const std::uint64_t verts = align4(sizeof(dtMeshHeader));
    const std::uint64_t polys = verts + align4(sizeof(float) * 3 * n(h.vertCount));
    const std::uint64_t links = polys + align4(sizeof(dtPoly) * n(h.polyCount));
    const std::uint64_t details = links + align4(sizeof(dtLink) * n(h.maxLinkCount));
    const std::uint64_t detailVerts = details + align4(sizeof(dtPolyDetail) * n(h.detailMeshCount));
    const std::uint64_t detailTris = detailVerts + align4(sizeof(float) * 3 * n(h.detailVertCount));
    const std::uint64_t bvNodes = detailTris + align4(4 * n(h.detailTriCount));
    const std::uint64_t offMesh = bvNodes + align4(sizeof(dtBVNode) * n(h.bvNodeCount));
    const std::uint64_t end = offMesh + align4(sizeof(dtOffMeshConnection) * n(h.offMeshConCount));
    if (end != t.size) return "has counts that do not add up to its size";

    const unsigned char* p = t.bytes;
    for (std::uint64_t i = 0; i < n(h.vertCount); ++i) {
        const float v[3] = {at<float>(p, verts, 3 * i), at<float>(p, verts, 3 * i + 1),
                            at<float>(p, verts, 3 * i + 2)};
        if (!insideBounds(v)) return "has a vertex outside its bounds";
    }
    for (int i = 0; i < h.polyCount; ++i) {
        const auto poly = at<dtPoly>(p, polys, static_cast<std::uint64_t>(i));
        const bool offMeshPoly = i >= h.offMeshBase;
        const int type = offMeshPoly ? DT_POLYTYPE_OFFMESH_CONNECTION : DT_POLYTYPE_GROUND;
        if (poly.getType() != type) return "has a polygon of the wrong kind";
        if (poly.vertCount < (offMeshPoly ? 2 : 3) || poly.vertCount > DT_VERTS_PER_POLYGON)
            return "has a polygon with a vertex count out of range";
        for (int v = 0; v < poly.vertCount; ++v) {
            if (poly.verts[v] >= h.vertCount) return "has a polygon corner past its vertices";
            const unsigned short nei = poly.neis[v];
            if (nei & DT_EXT_LINK) {
                if ((nei & 0xff) > 7 && (nei & 0xff) != 0xff) return "has an edge to no side";
            } else if (nei > h.polyCount) {
                return "has a neighbour past its polygons";
            }
        }
        if (offMeshPoly) continue;
        const auto d = at<dtPolyDetail>(p, details, static_cast<std::uint64_t>(i));
        if (std::uint64_t{d.vertBase} + d.vertCount > n(h.detailVertCount) ||
            std::uint64_t{d.triBase} + d.triCount > n(h.detailTriCount))
            return "has a detail mesh past its detail arrays";
        // Detour finds a point on a ground polygon through its detail triangles and, with none to
        // look at, goes on with edge ends it never found.
        if (d.triCount == 0) return "has a ground polygon without detail triangles";
        bool boundary = false;
        for (std::uint64_t tri = d.triBase; tri < std::uint64_t{d.triBase} + d.triCount; ++tri) {
            for (std::uint64_t k = 0; k < 3; ++k)
                if (at<unsigned char>(p, detailTris, tri * 4 + k) >= poly.vertCount + d.vertCount)
                    return "has a detail triangle past its vertices";
            const unsigned char flags = at<unsigned char>(p, detailTris, tri * 4 + 3);
            for (int edge = 0; edge < 3; ++edge)
                boundary = boundary || (dtGetDetailTriEdgeFlags(flags, edge) & DT_DETAIL_EDGE_BOUNDARY) != 0;
        }
        // A point beside a polygon is brought onto its nearest boundary edge, one of these; with none
        // marked, Detour reads through the null edge it started with.
        if (!boundary) return "has a ground polygon with no edge on its boundary";
    }
    for (std::uint64_t i = 0; i < n(h.detailVertCount); ++i) {
        const float v[3] = {at<float>(p, detailVerts, 3 * i), at<float>(p, detailVerts, 3 * i + 1),
                            at<float>(p, detailVerts, 3 * i + 2)};
        if (!insideBounds(v)) return "has a detail vertex outside its bounds";
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const auto node = at<dtBVNode>(p, bvNodes, static_cast<std::uint64_t>(i));
        // A leaf names a polygon; an inner node says how many nodes to skip, never past the end.
        if (node.i >= 0 ? node.i >= h.polyCount : -static_cast<std::int64_t>(node.i) > h.bvNodeCount - i)
            return "has a bounding volume node out of range";
    }
    for (int i = 0; i < h.offMeshConCount; ++i) {
        const auto con = at<dtOffMeshConnection>(p, offMesh, static_cast<std::uint64_t>(i));
        if (con.poly != h.offMeshBase + i || (con.side > 7 && con.side != 0xff) || !finite(con.pos, 6) ||
            !std::isfinite(con.rad) || con.rad < 0)
            return "has an off-mesh connection out of range";
    }
    return {};
}

// Detour keeps a tile index and a polygon index together in 22 bits of a polygon reference.
constexpr std::uint64_t kMaxReferenceBits = 22;

bool gridFits(const NavMeshData& d) {
    if (d.tilesX <= 0 || d.tilesZ <= 0 || d.maxPolysPerTile <= 0) return false;
    const std::uint64_t tiles = std::uint64_t(d.tilesX) * std::uint64_t(d.tilesZ);
    const std::uint64_t limit = std::uint64_t{1} << kMaxReferenceBits;
    if (tiles > limit || std::uint64_t(d.maxPolysPerTile) > limit) return false;
    const int bits = std::countr_zero(std::bit_ceil(tiles)) +
                     std::countr_zero(std::bit_ceil(std::uint64_t(d.maxPolysPerTile)));
    return bits <= static_cast<int>(kMaxReferenceBits) && std::isfinite(d.origin.x) &&
           std::isfinite(d.origin.y) && std::isfinite(d.origin.z) && std::isfinite(d.tileWidth) &&
           d.tileWidth > 0;
}

} // namespace

std::uint64_t NavMeshCache::key(const NavMeshInput& input) {
    NavHash f;
    f.value(kFormatVersion);
    f.value(static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
    f.value(static_cast<std::uint64_t>(input.vertices.size()));
    // Three packed floats each, so the array is hashed as it lies.
    static_assert(sizeof(glm::vec3) == 3 * sizeof(float));
    f.bytes(input.vertices.data(), input.vertices.size() * sizeof(glm::vec3));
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
    return f.finish();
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
    auto read = readRegularFile(file, kMaxFileBytes, problem);
    if (!read) return std::nullopt;
    // The tiles stay in the bytes read: Detour is given them where they are.
    auto text = std::make_shared<std::string>(std::move(*read));
    auto* all = reinterpret_cast<unsigned char*>(text->data());
    if (text->size() < sizeof kMagic + sizeof(std::uint64_t)) {
        problem = "is too short";
        return std::nullopt;
    }
    const std::size_t bodySize = text->size() - sizeof(std::uint64_t);
    std::uint64_t stored = 0;
    std::memcpy(&stored, all + bodySize, sizeof stored);
    if (stored != NavHash::of(all, bodySize)) {
        problem = "fails its checksum";
        return std::nullopt;
    }

    Reader r(all, bodySize);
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
    if (!(r.value(d.origin.x) && r.value(d.origin.y) && r.value(d.origin.z) && r.value(d.tileWidth) &&
          r.value(d.tilesX) && r.value(d.tilesZ) && r.value(d.maxPolysPerTile) && r.value(count))) {
        problem = "is malformed: cut short in its header";
        return std::nullopt;
    }
    if (!gridFits(d)) {
        problem = "is malformed: its tile grid is out of range";
        return std::nullopt;
    }
    // Every tile takes at least its position, its size and a Detour header from the file.
    constexpr std::size_t kTileAtLeast = 3 * sizeof(std::uint32_t) + sizeof(dtMeshHeader);
    if (count == 0 || count > std::uint64_t(d.tilesX) * std::uint64_t(d.tilesZ) ||
        count > bodySize / kTileAtLeast) {
        problem = "is malformed: its tile count is out of range";
        return std::nullopt;
    }
    d.tiles.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        NavTileData t;
        std::uint32_t size = 0;
        if (!r.value(t.x) || !r.value(t.z) || !r.value(size) || size > bodySize) {
            problem = "is malformed: cut short in tile " + std::to_string(i);
            return std::nullopt;
        }
        t.bytes = r.take(size);
        t.size = size;
        if (!t.bytes) {
            problem = "is malformed: cut short in tile " + std::to_string(i);
            return std::nullopt;
        }
        if (t.x < 0 || t.x >= d.tilesX || t.z < 0 || t.z >= d.tilesZ) {
            problem = "is malformed: tile " + std::to_string(i) + " is outside the grid";
            return std::nullopt;
        }
        if (const std::string bad = tileProblem(t, d.maxPolysPerTile); !bad.empty()) {
            problem = "is malformed: tile " + std::to_string(i) + " " + bad;
            return std::nullopt;
        }
        d.tiles.push_back(std::move(t));
    }
    if (!r.atEnd()) {
        problem = "is malformed: bytes left over after the last tile";
        return std::nullopt;
    }
    d.storage = std::move(text);
    return d;
}

bool NavMeshCache::save(const fs::path& file, std::uint64_t key, const NavMeshData& d, std::string& problem) {
    Writer w;
    std::size_t total = 64;
    for (const auto& t : d.tiles)
        total += 12 + t.size;
    w.out.reserve(total);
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
        w.value(static_cast<std::uint32_t>(t.size));
        w.bytes(t.bytes, t.size);
    }
    w.value(NavHash::of(w.out.data(), w.out.size()));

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
