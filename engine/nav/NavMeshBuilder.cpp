#include "engine/nav/detail/NavMeshBuilder.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <memory>
#include <sched.h>
#include <thread>

namespace engine {

namespace {

struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Recast area ids keep 0 for "nothing"; the game's area a is stored as a + 1 while voxelising.
constexpr unsigned char toRecastArea(int area) {
    return static_cast<unsigned char>(area + 1);
}

// The triangles of the input, flattened and with their 2D bounds, binned per tile.
struct PreparedInput {
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    std::vector<unsigned char> recastAreas;
    // The triangles of tile i are tileTriangles[tileStart[i]] up to tileTriangles[tileStart[i + 1]].
    std::vector<std::size_t> tileStart;
    std::vector<std::uint32_t> tileTriangles;
};

class TileBuilder {
public:
    TileBuilder(const NavMeshInput& input, const NavMeshData& layout, const PreparedInput& prepared)
        : input_(input), layout_(layout), prepared_(prepared) {
        minY_ = prepared.boundsMin.y - 1.0f;
        maxY_ = prepared.boundsMax.y + input.settings.agentHeight + 1.0f;
        const auto& s = input.settings;
        cfg_ = {};
        cfg_.cs = s.cellSize;
        cfg_.ch = s.cellHeight;
        cfg_.walkableSlopeAngle = s.agentMaxSlope;
        cfg_.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
        cfg_.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
        cfg_.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
        cfg_.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
        cfg_.maxSimplificationError = s.maxSimplificationError;
        cfg_.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
        cfg_.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (s.cellSize * s.cellSize));
        cfg_.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
        cfg_.tileSize = s.tileSize;
        cfg_.borderSize = cfg_.walkableRadius + 3;
        cfg_.width = cfg_.tileSize + cfg_.borderSize * 2;
        cfg_.height = cfg_.tileSize + cfg_.borderSize * 2;
        cfg_.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
        cfg_.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    }

    // No bytes when the tile has nothing walkable.
    NavTileData build(int tx, int tz) {
        const auto slot = static_cast<std::size_t>(tz * layout_.tilesX + tx);
        const std::uint32_t* first = prepared_.tileTriangles.data() + prepared_.tileStart[slot];
        const std::uint32_t* last = prepared_.tileTriangles.data() + prepared_.tileStart[slot + 1];
        if (first == last) return {};
        rcConfig cfg = cfg_;
        cfg.bmin[0] = layout_.origin.x + static_cast<float>(tx) * layout_.tileWidth - cfg.borderSize * cfg.cs;
        cfg.bmin[1] = minY_;
        cfg.bmin[2] = layout_.origin.z + static_cast<float>(tz) * layout_.tileWidth - cfg.borderSize * cfg.cs;
        cfg.bmax[0] =
            layout_.origin.x + static_cast<float>(tx + 1) * layout_.tileWidth + cfg.borderSize * cfg.cs;
        cfg.bmax[1] = maxY_;
        cfg.bmax[2] =
            layout_.origin.z + static_cast<float>(tz + 1) * layout_.tileWidth + cfg.borderSize * cfg.cs;

        verts_.clear();
        areas_.clear();
        for (const std::uint32_t* it = first; it != last; ++it) {
            const std::size_t t = *it;
            for (std::size_t k = 0; k < 3; ++k) {
                const glm::vec3& v = input_.vertices[input_.indices[t * 3 + k]];
                verts_.insert(verts_.end(), {v.x, v.y, v.z});
            }
            areas_.push_back(prepared_.recastAreas[t]);
        }

        std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
        if (!solid ||
            !rcCreateHeightfield(&ctx_, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
            return {};
        if (!rcRasterizeTriangles(&ctx_, verts_.data(), areas_.data(), static_cast<int>(areas_.size()),
                                  *solid, cfg.walkableClimb))
            return {};
        rcFilterLowHangingWalkableObstacles(&ctx_, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx_, cfg.walkableHeight, *solid);

        std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
        if (!chf || !rcBuildCompactHeightfield(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
            return {};
        solid.reset();
        if (!rcErodeWalkableArea(&ctx_, cfg.walkableRadius, *chf)) return {};
        if (!rcBuildDistanceField(&ctx_, *chf)) return {};
        if (!rcBuildRegions(&ctx_, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return {};

        std::unique_ptr<rcContourSet, ContourFree> cset(rcAllocContourSet());
        if (!cset || !rcBuildContours(&ctx_, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
            return {};
        if (cset->nconts == 0) return {};
        std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
        if (!pmesh || !rcBuildPolyMesh(&ctx_, *cset, cfg.maxVertsPerPoly, *pmesh)) return {};
        std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
        if (!dmesh || !rcBuildPolyMeshDetail(&ctx_, *pmesh, *chf, cfg.detailSampleDist,
                                             cfg.detailSampleMaxError, *dmesh))
            return {};
        if (pmesh->npolys == 0) return {};

        // Back to the game's area ids; the polygon flags carry one bit per area for query filters.
        std::vector<unsigned short> flags(static_cast<std::size_t>(pmesh->npolys));
        for (int i = 0; i < pmesh->npolys; ++i) {
            const int area = pmesh->areas[i] == RC_NULL_AREA ? 0 : pmesh->areas[i] - 1;
            pmesh->areas[i] = static_cast<unsigned char>(area);
            flags[static_cast<std::size_t>(i)] = static_cast<unsigned short>(1u << std::min(area, 15));
        }

        dtNavMeshCreateParams params = {};
        params.verts = pmesh->verts;
        params.vertCount = pmesh->nverts;
        params.polys = pmesh->polys;
        params.polyAreas = pmesh->areas;
        params.polyFlags = flags.data();
        params.polyCount = pmesh->npolys;
        params.nvp = pmesh->nvp;
        params.detailMeshes = dmesh->meshes;
        params.detailVerts = dmesh->verts;
        params.detailVertsCount = dmesh->nverts;
        params.detailTris = dmesh->tris;
        params.detailTriCount = dmesh->ntris;
        params.walkableHeight = input_.settings.agentHeight;
        params.walkableRadius = input_.settings.agentRadius;
        params.walkableClimb = input_.settings.agentMaxClimb;
        params.tileX = tx;
        params.tileY = tz;
        params.tileLayer = 0;
        std::copy(pmesh->bmin, pmesh->bmin + 3, params.bmin);
        std::copy(pmesh->bmax, pmesh->bmax + 3, params.bmax);
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;

        unsigned char* raw = nullptr;
        int size = 0;
        // A pure function of its arguments: safe on a worker; only the mesh itself is main-thread only.
        if (!dtCreateNavMeshData(&params, &raw, &size)) return {};
        NavTileData tile;
        tile.x = tx;
        tile.z = tz;
        tile.owned.reset(raw);
        tile.bytes = raw;
        tile.size = static_cast<std::size_t>(size);
        return tile;
    }

private:
    const NavMeshInput& input_;
    const NavMeshData& layout_;
    const PreparedInput& prepared_;
    rcConfig cfg_;
    float minY_ = 0.0f, maxY_ = 0.0f;
    rcContext ctx_{false};
    std::vector<float> verts_;
    std::vector<unsigned char> areas_;
};

// The cores this process may run on: a container or `taskset` may allow fewer than the machine has, and
// more workers than cores only take turns.
int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// Runs fn(0) .. fn(count - 1) on `count` threads, the calling one among them.
template <class Fn> void onThreads(int count, const Fn& fn) {
    std::vector<std::jthread> pool;
    for (int i = 1; i < count; ++i)
        pool.emplace_back([&fn, i] { fn(i); });
    fn(0);
}

// Marks the triangles too steep to walk (once, for every tile that sees them) and bins them per tile,
// on `threads` threads: each takes a run of triangles, counts what each tile gets from it, then writes
// its share into the places the counts give. Every tile lists its triangles in input order, however
// many threads did the work.
PreparedInput prepare(const NavMeshInput& input, const NavMeshData& layout, glm::vec3 bmin, glm::vec3 bmax,
                      int threads) {
    PreparedInput p;
    p.boundsMin = bmin;
    p.boundsMax = bmax;
    const auto& s = input.settings;
    const std::size_t n = input.triangleCount();
    const auto tiles = static_cast<std::size_t>(layout.tilesX) * static_cast<std::size_t>(layout.tilesZ);
    p.recastAreas.resize(n);
    const float walkableCos = std::cos(glm::radians(s.agentMaxSlope));
    // A tile voxelises everything within its border, so a triangle goes to each tile it comes near.
    const float border = (std::ceil(s.agentRadius / s.cellSize) + 3.0f) * s.cellSize;

    struct TileRect {
        int x0, z0, x1, z1;
    };
    // The tiles a triangle comes near; worked out twice (to count, then to place) rather than kept.
    auto rectOf = [&](const glm::vec3* v) {
        const glm::vec3 lo = glm::min(v[0], glm::min(v[1], v[2])) - glm::vec3(border);
        const glm::vec3 hi = glm::max(v[0], glm::max(v[1], v[2])) + glm::vec3(border);
        TileRect r;
        r.x0 = std::max(0, static_cast<int>(std::floor((lo.x - layout.origin.x) / layout.tileWidth)));
        r.z0 = std::max(0, static_cast<int>(std::floor((lo.z - layout.origin.z) / layout.tileWidth)));
        r.x1 = std::min(layout.tilesX - 1,
                        static_cast<int>(std::floor((hi.x - layout.origin.x) / layout.tileWidth)));
        r.z1 = std::min(layout.tilesZ - 1,
                        static_cast<int>(std::floor((hi.z - layout.origin.z) / layout.tileWidth)));
        return r;
    };
    auto cornersOf = [&](std::size_t t, glm::vec3* v) {
        for (std::size_t k = 0; k < 3; ++k)
            v[k] = input.vertices[input.indices[t * 3 + k]];
    };
    const auto chunks = static_cast<std::size_t>(std::max(1, threads));
    const std::size_t perChunk = (n + chunks - 1) / chunks;
    // counts[c * tiles + tile]: first how many triangles chunk c gives the tile, then where they go.
    std::vector<std::size_t> counts(chunks * tiles, 0);
    onThreads(static_cast<int>(chunks), [&](int c) {
        const std::size_t begin = std::min(n, static_cast<std::size_t>(c) * perChunk);
        const std::size_t end = std::min(n, begin + perChunk);
        std::size_t* count = counts.data() + static_cast<std::size_t>(c) * tiles;
        for (std::size_t t = begin; t < end; ++t) {
            glm::vec3 v[3];
            cornersOf(t, v);
            const int area = input.triangleAreas[t];
            const glm::vec3 normal = glm::cross(v[1] - v[0], v[2] - v[0]);
            const float len = glm::length(normal);
            // Either winding counts: what matters is how steep the surface is.
            const bool flatEnough = len > 0.0f && std::abs(normal.y) / len >= walkableCos;
            p.recastAreas[t] =
                (area == NavArea::NotWalkable || !flatEnough) ? RC_NULL_AREA : toRecastArea(area);
            const TileRect r = rectOf(v);
            for (int z = r.z0; z <= r.z1; ++z)
                for (int x = r.x0; x <= r.x1; ++x)
                    ++count[static_cast<std::size_t>(z * layout.tilesX + x)];
        }
    });

    p.tileStart.resize(tiles + 1);
    std::size_t at = 0;
    for (std::size_t tile = 0; tile < tiles; ++tile) {
        p.tileStart[tile] = at;
        for (std::size_t c = 0; c < chunks; ++c) {
            const std::size_t k = counts[c * tiles + tile];
            counts[c * tiles + tile] = at;
            at += k;
        }
    }
    p.tileStart[tiles] = at;
    p.tileTriangles.resize(at);

    onThreads(static_cast<int>(chunks), [&](int c) {
        const std::size_t begin = std::min(n, static_cast<std::size_t>(c) * perChunk);
        const std::size_t end = std::min(n, begin + perChunk);
        std::size_t* next = counts.data() + static_cast<std::size_t>(c) * tiles;
        for (std::size_t t = begin; t < end; ++t) {
            glm::vec3 v[3];
            cornersOf(t, v);
            const TileRect r = rectOf(v);
            for (int z = r.z0; z <= r.z1; ++z)
                for (int x = r.x0; x <= r.x1; ++x)
                    p.tileTriangles[next[static_cast<std::size_t>(z * layout.tilesX + x)]++] =
                        static_cast<std::uint32_t>(t);
        }
    });
    return p;
}

constexpr std::size_t kTrianglesPerBinThread = 32768;

} // namespace

NavMeshData NavMeshBuilder::build(const NavMeshInput& input, const std::atomic<bool>& cancel) {
    NavMeshData out;
    if (input.triangleCount() == 0) return out;
    const auto& s = input.settings;
    const glm::vec3 bmin = input.boundsMin(), bmax = input.boundsMax();
    out.origin = bmin;
    out.tileWidth = static_cast<float>(s.tileSize) * s.cellSize;
    out.tilesX = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / out.tileWidth)));
    out.tilesZ = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / out.tileWidth)));
    const int tileCount = out.tilesX * out.tilesZ;
    int threads = s.workerThreads > 0 ? s.workerThreads : usableCores();
    threads = std::clamp(threads, 1, std::max(1, tileCount));
    // Binning is quick: a thread more than its triangles need costs more to start than it saves.
    const int binThreads =
        std::clamp(static_cast<int>(input.triangleCount() / kTrianglesPerBinThread), 1, threads);
    const PreparedInput prepared = prepare(input, out, bmin, bmax, binThreads);

    // The busiest tiles first, so that no worker starts a long one while the others run out of work.
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(tileCount));
    for (int i = 0; i < tileCount; ++i)
        if (prepared.tileStart[static_cast<std::size_t>(i)] !=
            prepared.tileStart[static_cast<std::size_t>(i) + 1])
            order.push_back(i);
    const auto load = [&prepared](int i) {
        return prepared.tileStart[static_cast<std::size_t>(i) + 1] -
               prepared.tileStart[static_cast<std::size_t>(i)];
    };
    std::stable_sort(order.begin(), order.end(), [&load](int a, int b) { return load(a) > load(b); });

    // Each worker writes only the slots of the tiles it took: nothing to lock.
    std::vector<NavTileData> results(static_cast<std::size_t>(tileCount));
    const auto busy = static_cast<int>(order.size());
    threads = std::clamp(threads, 1, std::max(1, busy));
    std::atomic<int> next{0};
    onThreads(threads, [&](int) {
        TileBuilder builder(input, out, prepared);
        for (int k = next++; k < busy && !cancel; k = next++) {
            const int i = order[static_cast<std::size_t>(k)];
            results[static_cast<std::size_t>(i)] = builder.build(i % out.tilesX, i / out.tilesX);
        }
    });

    int maxPolys = 1;
    for (auto& tile : results) {
        if (!tile.bytes) continue;
        const auto* header = reinterpret_cast<const dtMeshHeader*>(tile.bytes);
        maxPolys = std::max(maxPolys, header->polyCount);
        out.tiles.push_back(std::move(tile));
    }
    out.maxPolysPerTile = maxPolys;
    return out;
}

} // namespace engine
