/*
 * Owns the engine's navigation mesh: gets it from the cache or builds it, hands its tiles to
 * Detour and answers position, ray and path queries on it. build does the work on the calling
 * thread, while buildAsync gives it to a worker whose result poll picks up; both go through runJob
 * and then install. The worker touches just its own job, and the live mesh changes in install and
 * clearMesh on the caller's side. Replacing the mesh drops the crowd, so install puts the agents
 * back afterwards. Queries first snap their points to the nearest polygon that the area mask lets
 * through.
 */
#include "engine/nav/NavMesh.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/detail/NavMeshCache.h"
#include "engine/nav/detail/NavMeshImpl.h"

#include <recastnavigation/DetourAlloc.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Size of Detour's search node pool. A search that uses it up ends with the best route found so
// far, which calculatePath reports as partial.
constexpr int kQueryNodes = 4096;
// Capacity of the buffers for ray polygons, path polygons and path corners.
constexpr int kMaxPathPolys = 2048;

// Squeezes a 32-bit area mask into Detour's 16 polygon flags. Bits 0 to 14 map one to one and all
// higher bits share flag 15: mask 0x3 stays 0x3, 1 << 20 becomes 0x8000, and -1 becomes 0xffff.
unsigned short flagsOf(int areaMask) {
    const auto m = static_cast<std::uint32_t>(areaMask);
    auto flags = static_cast<unsigned short>(m & 0x7fffu);
    if (m >> 15) flags |= 0x8000u;
    return flags;
}

glm::vec3 toVec(const float* p) {
    return {p[0], p[1], p[2]};
}

std::string formatMs(double ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", ms);
    return buf;
}

// `input` is the job's own for a build in the background, the caller's for one that blocks.
void runJob(const NavMeshInput& input, NavBuildJob& job) {
    // The key is computed from the input; it picks the cache file and is passed to load and save
    // along with it.
    job.report.key = NavMeshCache::key(input);
    fs::path file;
    // An empty folder turns the cache off: file stays empty, so nothing is loaded here or saved
    // below.
    if (!job.cacheFolder.empty()) {
        file = NavMeshCache::fileFor(job.cacheFolder, job.report.key);
        std::string problem;
        if (auto cached = NavMeshCache::load(file, job.report.key, problem)) {
            job.data = std::move(*cached);
            job.report.cacheHit = true;
        } else if (!problem.empty()) {
            // Messages are gathered instead of logged because this may run on the worker; install
            // prints them on its caller's thread.
            job.logLines.push_back("Navigation mesh cache file " + file.string() + " " + problem +
                                   "; rebuilding");
        }
    }
    if (!job.report.cacheHit) {
        job.data = NavMeshBuilder::build(input, job.cancel);
        std::string problem;
        // A cancelled build may be incomplete, so it must not reach the cache. An empty result is
        // not saved either.
        if (!job.cancel && !file.empty() && !job.data.tiles.empty() &&
            !NavMeshCache::save(file, job.report.key, job.data, problem))
            job.logLines.push_back("Navigation mesh cache not written: " + problem);
    }
    // Set last, because poll takes it as the sign that data and report can be installed.
    job.done = true;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The service.

NavMesh::Impl::Impl() {
    // Slot 0 of the filter masks is taken from the start by the mask for all areas, so filtersUsed
    // begins at 1.
    areaCosts.fill(1.0f);
    filterMasks.fill(0);
    filterMasks[0] = NavArea::AllAreas;
    filtersUsed = 1;
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {
    impl_->cacheFolder = NavMeshCache::defaultFolder();
}

// Raising cancel first keeps the wait short, since destroying the job joins its jthread. Agents
// may outlive the service, so their pointer back to it is cleared.
NavMesh::~NavMesh() {
    if (impl_->job) impl_->job->cancel = true;
    impl_->job.reset();
    for (auto* a : impl_->agents) {
        a->crowdIndex_ = -1;
        a->nav_ = nullptr;
    }
}

NavMesh& NavMesh::current() {
    return Engine::current().ensureService<NavMesh>();
}

// Affects later builds; a job already running keeps the folder it copied at its start.
void NavMesh::setCacheFolder(fs::path folder) {
    impl_->cacheFolder = std::move(folder);
}
const fs::path& NavMesh::cacheFolder() const {
    return impl_->cacheFolder;
}

// Blocks until the mesh is installed. A background job is cancelled first, or its older result
// could replace this one at a later poll. The returned reference is to the shared report, which
// the next build overwrites.
const NavMeshBuildReport& NavMesh::build(const NavMeshInput& input) {
    if (impl_->job) impl_->job->cancel = true;
    impl_->job.reset();
    auto job = std::make_unique<NavBuildJob>();
    job->cacheFolder = impl_->cacheFolder;
    const auto t0 = std::chrono::steady_clock::now();
    runJob(input, *job);
    impl_->install(*job);
    // Must follow install, which overwrites the whole report with the job's.
    impl_->report.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (impl_->report.built)
        Debug::log("Navigation mesh: " + std::to_string(impl_->report.tiles) + " tiles " +
                   (impl_->report.cacheHit ? "loaded from the cache" : "built") + " in " +
                   formatMs(impl_->report.milliseconds) + " ms (cache " +
                   (impl_->report.cacheHit ? "hit" : "miss") + ")");
    return impl_->report;
}

void NavMesh::buildAsync(NavMeshInput input) {
    impl_->startJob(std::move(input));
}

// Replaces any running job, waiting for its thread to stop. The input is moved into the job so the
// worker does not depend on the caller's data.
void NavMesh::Impl::startJob(NavMeshInput input) {
    if (job) job->cancel = true;
    job.reset();
    job = std::make_unique<NavBuildJob>();
    job->input = std::move(input);
    job->cacheFolder = cacheFolder;
    job->report.milliseconds = 0;
    // The worker gets the plain address of the heap object, which stays put while the unique_ptr
    // owns it.
    NavBuildJob* j = job.get();
    const auto t0 = std::chrono::steady_clock::now();
    // Started last, once the input and cache folder are in place for the worker to read.
    j->thread = std::jthread([j, t0] {
        runJob(j->input, *j);
        j->report.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    });
}

// Returns true once per finished job, in the call that installs it, and false while there is no
// job or it is still running.
bool NavMesh::poll() {
    auto& job = impl_->job;
    if (!job || !job->done) return false;
    // done is set before the worker writes its milliseconds, so the thread must be joined before
    // that time is read.
    job->thread.join();
    const double buildMs = job->report.milliseconds;
    const auto t0 = std::chrono::steady_clock::now();
    impl_->install(*job);
    // Adds working time only, not the wait for a poll: 800 ms on the worker and 5 ms of installing
    // make 805.
    impl_->report.milliseconds =
        buildMs + std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    job.reset();
    if (impl_->report.built)
        Debug::log("Navigation mesh: " + std::to_string(impl_->report.tiles) + " tiles " +
                   (impl_->report.cacheHit ? "loaded from the cache" : "built") + " in " +
                   formatMs(impl_->report.milliseconds) + " ms (cache " +
                   (impl_->report.cacheHit ? "hit" : "miss") + ", in the background)");
    return true;
}

// Stays true after the worker finishes until poll installs the result. An earlier mesh remains
// usable meanwhile, so isBuilt can be true as well.
bool NavMesh::isBuilding() const {
    return impl_->job != nullptr;
}
bool NavMesh::isBuilt() const {
    return impl_->mesh != nullptr;
}
const NavMeshBuildReport& NavMesh::lastBuild() const {
    return impl_->report;
}

// Drops a pending job as well, or a later poll would bring a mesh back.
void NavMesh::clear() {
    if (impl_->job) impl_->job->cancel = true;
    impl_->job.reset();
    impl_->clearMesh();
}

// Goes from users to what they use: the crowd and query refer to the mesh, and tiles from the
// cache lie in meshStorage, so that is released last.
void NavMesh::Impl::clearMesh() {
    for (auto* a : agents)
        a->crowdIndex_ = -1;
    crowd.reset();
    crowdCapacity = 0;
    crowdMaxRadius = 0;
    crowdSlots.clear();
    query.reset();
    mesh.reset();
    meshStorage.reset();
}

// Swaps in a finished job's mesh. The old one is removed before the new one is checked, so each
// early return leaves no mesh and a report with built false.
void NavMesh::Impl::install(NavBuildJob& finished) {
    for (auto& line : finished.logLines)
        Debug::logWarning(line);
    finished.logLines.clear();
    // Agents keep their places and destinations across a rebuild.
    std::vector<std::pair<NavMeshAgent*, glm::vec3>> members;
    // Positions come from the crowd and must be read before clearMesh destroys it.
    for (auto* a : agents)
        if (const auto* ag = crowdAgent(*a)) members.emplace_back(a, toVec(ag->npos));
    clearMesh();
    // Takes over the key and cache result, then resets built and tiles until the new mesh is
    // really in place.
    report = finished.report;
    report.built = false;
    report.tiles = 0;

    NavMeshData& d = finished.data;
    if (d.tiles.empty()) {
        Debug::logWarning("Navigation mesh: nothing walkable in the input");
        return;
    }
    // Detour packs salt, tile and polygon numbers into a 32-bit reference and wants at least 10
    // bits of salt, which leaves 22. For example, 600 tiles round up to 1024 (10 bits) and 3000
    // polygons to 4096 (12 bits), which just fits; 1056 tiles would need 11 bits and be refused.
    const auto maxTiles = std::bit_ceil(static_cast<unsigned>(d.tilesX * d.tilesZ));
    const auto maxPolys = std::bit_ceil(static_cast<unsigned>(d.maxPolysPerTile));
    const int bits = std::countr_zero(maxTiles) + std::countr_zero(maxPolys);
    if (bits > 22) {
        Debug::logError("Navigation mesh: too many tiles or polygons per tile; use larger tiles or cells");
        return;
    }
    dtNavMeshParams params = {};
    params.orig[0] = d.origin.x;
    params.orig[1] = d.origin.y;
    params.orig[2] = d.origin.z;
    params.tileWidth = d.tileWidth;
    // Tiles are square, so the width serves for both sides.
    params.tileHeight = d.tileWidth;
    params.maxTiles = static_cast<int>(maxTiles);
    params.maxPolys = static_cast<int>(maxPolys);
    std::unique_ptr<dtNavMesh, DtNavMeshFree> m(dtAllocNavMesh());
    if (!m || dtStatusFailed(m->init(&params))) {
        Debug::logError("Navigation mesh: could not be set up");
        return;
    }
    // No tile is copied: a built tile's buffer goes over to Detour, a cached one is used where it lies.
    int added = 0;
    for (auto& t : d.tiles) {
        // The flag tells Detour to free the buffer along with the tile. Cached tiles lack it
        // because their bytes belong to the storage block.
        const int flags = t.owned ? DT_TILE_FREE_DATA : 0;
        // A tile that Detour refuses is skipped and the rest still go in, so report.tiles can be
        // lower than the number in the data.
        if (dtStatusFailed(m->addTile(t.bytes, static_cast<int>(t.size), flags, 0, nullptr))) continue;
        // Ownership is given up only after addTile succeeds; before that the tile's own pointer
        // still frees the buffer.
        if (t.owned) (void)t.owned.release();
        ++added;
    }
    std::unique_ptr<dtNavMeshQuery, DtQueryFree> q(dtAllocNavMeshQuery());
    if (added == 0 || !q || dtStatusFailed(q->init(m.get(), kQueryNodes))) {
        Debug::logError("Navigation mesh: no tile could be added");
        return;
    }
    // Mesh and query were locals until now, so a failure above frees them by itself. The storage
    // moves along because cached tiles point into it.
    meshStorage = std::move(d.storage);
    mesh = std::move(m);
    query = std::move(q);
    report.built = true;
    report.tiles = added;

    // Former crowd members rejoin where the crowd had them, not at their transforms.
    for (auto& [a, pos] : members)
        join(*a, pos);
    // Picks up agents that asked for the crowd but have no place in it, for instance because there
    // was no mesh yet. The index test keeps those just added from joining twice.
    for (auto* a : agents)
        if (a->wantsCrowd_ && a->crowdIndex_ < 0) join(*a, a->transform().position());
}

// Polls first, so that a mesh finished since the last frame is in place before the crowd moves.
void NavMesh::onInput() {
    poll();
    impl_->updateCrowd(Time::deltaTime());
}

void NavMesh::onSceneUnloading() {
    clear();
}

// Stops the background work but leaves the mesh in place.
void NavMesh::onQuit() {
    if (impl_->job) impl_->job->cancel = true;
    impl_->job.reset();
}

double NavMesh::lastCrowdUpdateSeconds() const {
    return impl_->crowdUpdateSeconds;
}

// Counts agents that hold a crowd slot; those still waiting for a mesh are registered but left
// out.
int NavMesh::crowdAgentCount() const {
    int n = 0;
    for (auto* a : impl_->agents)
        if (a->crowdIndex_ >= 0) ++n;
    return n;
}

// Negative costs become 0 and unknown areas are ignored. Path queries read the costs afresh each
// time, but the crowd keeps filters of its own, which have to be refreshed.
void NavMesh::setAreaCost(int area, float cost) {
    if (area < 0 || area > NavArea::MaxArea) return;
    impl_->areaCosts[static_cast<std::size_t>(area)] = std::max(cost, 0.0f);
    impl_->refreshCrowdFilters();
}

float NavMesh::areaCost(int area) const {
    if (area < 0 || area > NavArea::MaxArea) return 0.0f;
    return impl_->areaCosts[static_cast<std::size_t>(area)];
}

// ---------------------------------------------------------------------------------------------------
// Queries.

dtQueryFilter NavMesh::Impl::filterFor(int areaMask) const {
    // A polygon passes when it shares at least one flag with the mask, so a mask of 0 matches
    // nothing.
    dtQueryFilter f;
    f.setIncludeFlags(flagsOf(areaMask));
    f.setExcludeFlags(0);
    for (int a = 0; a <= NavArea::MaxArea; ++a)
        f.setAreaCost(a, areaCosts[static_cast<std::size_t>(a)]);
    return f;
}

// Finds the closest point on the mesh within a box around p. Detour can report success with no
// polygon found, so ref is tested as well; on failure out is left untouched.
bool NavMesh::Impl::nearest(const glm::vec3& p, const glm::vec3& halfExtents, const dtQueryFilter& filter,
                            dtPolyRef& ref, glm::vec3& out) const {
    ref = 0;
    if (!query) return false;
    float pt[3];
    if (dtStatusFailed(query->findNearestPoly(&p.x, &halfExtents.x, &filter, &ref, pt)) || ref == 0)
        return false;
    out = toVec(pt);
    return true;
}

std::optional<NavMeshHit> NavMesh::samplePosition(const glm::vec3& point, float maxDistance,
                                                  int areaMask) const {
    if (!impl_->query || maxDistance < 0) return std::nullopt;
    const dtQueryFilter f = impl_->filterFor(areaMask);
    dtPolyRef ref = 0;
    glm::vec3 p;
    if (!impl_->nearest(point, glm::vec3(maxDistance), f, ref, p)) return std::nullopt;
    const float d = glm::distance(point, p);
    // The search box reaches further at its corners than maxDistance. With a limit of 1, a point 1
    // away on each axis is in the box but 1.73 away, and is rejected here.
    if (d > maxDistance) return std::nullopt;
    NavMeshHit hit;
    hit.position = p;
    hit.distance = d;
    unsigned char area = 0;
    impl_->mesh->getPolyArea(ref, &area);
    hit.area = area;
    return hit;
}

// Returns a hit when the way is blocked, and nullopt when the ray reaches its end, when there is
// no mesh or when Detour fails.
std::optional<NavMeshHit> NavMesh::raycast(const glm::vec3& from, const glm::vec3& to, int areaMask) const {
    if (!impl_->query) return std::nullopt;
    const dtQueryFilter f = impl_->filterFor(areaMask);
    dtPolyRef start = 0;
    glm::vec3 s;
    NavMeshHit hit;
    if (!impl_->nearest(from, glm::vec3(0.5f, 2.0f, 0.5f), f, start, s)) {
        hit.position = from;
        return hit; // not on the mesh: blocked where it stands
    }
    float t = 0;
    float normal[3] = {0, 0, 0};
    std::vector<dtPolyRef> path(kMaxPathPolys);
    int count = 0;
    if (dtStatusFailed(
            impl_->query->raycast(start, &s.x, &to.x, &f, &t, normal, path.data(), &count, kMaxPathPolys)))
        return std::nullopt;
    // Detour leaves t at FLT_MAX when no wall was met.
    if (t == FLT_MAX) return std::nullopt;
    // t is the fraction of the way to the target: from x 0 to x 10 with t 0.25, the hit is at 2.5.
    glm::vec3 p = s + (to - s) * t;
    // The ray runs in the horizontal plane, so the interpolated height can be off the ground. The
    // last polygon crossed supplies the real height and the area.
    if (count > 0) {
        float h = p.y;
        if (dtStatusSucceed(impl_->query->getPolyHeight(path[static_cast<std::size_t>(count - 1)], &p.x, &h)))
            p.y = h;
        unsigned char area = 0;
        impl_->mesh->getPolyArea(path[static_cast<std::size_t>(count - 1)], &area);
        hit.area = area;
    }
    hit.position = p;
    hit.normal = toVec(normal);
    // Measured from the snapped start, which can differ from the point passed in.
    hit.distance = glm::distance(s, p);
    return hit;
}

// Finds a corridor of polygons first and then pulls a straight line through it to get the corners.
// Without a mesh, or with an end too far from it, the path comes back without corners.
NavMeshPath NavMesh::calculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask) const {
    NavMeshPath out;
    if (!impl_->query) return out;
    const dtQueryFilter f = impl_->filterFor(areaMask);
    const glm::vec3 he(2.0f, 4.0f, 2.0f);
    dtPolyRef startRef = 0, endRef = 0;
    glm::vec3 s, e;
    if (!impl_->nearest(from, he, f, startRef, s) || !impl_->nearest(to, he, f, endRef, e)) return out;
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int count = 0;
    const dtStatus st =
        impl_->query->findPath(startRef, endRef, &s.x, &e.x, &f, polys.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(st) || count == 0) return out;
    // The end was not reached if Detour says so or if the corridor stops at another polygon.
    const bool partial =
        dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[static_cast<std::size_t>(count - 1)] != endRef;
    // Moves the target to the closest point on the last polygon reached, so the corners end inside
    // the corridor.
    if (partial) {
        float c[3];
        if (dtStatusSucceed(impl_->query->closestPointOnPoly(polys[static_cast<std::size_t>(count - 1)], &e.x,
                                                             c, nullptr)))
            e = toVec(c);
    }
    std::vector<float> corners(kMaxPathPolys * 3);
    int n = 0;
    impl_->query->findStraightPath(&s.x, &e.x, polys.data(), count, corners.data(), nullptr, nullptr, &n,
                                   kMaxPathPolys);
    for (int i = 0; i < n; ++i)
        out.corners.push_back(toVec(&corners[static_cast<std::size_t>(i) * 3]));
    out.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    return out;
}

// Lists the walkable surface as triangles with one area entry each. Vertices are repeated for each
// polygon, so neighbours share none.
NavMeshTriangulation NavMesh::triangulation() const {
    NavMeshTriangulation out;
    const dtNavMesh* m = impl_->mesh.get();
    if (!m) return out;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* tile = m->getTile(i);
        // Tile slots are allocated up front and a free one has no header.
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Off-mesh connections are links between two points and have no surface to draw.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const int base = static_cast<int>(out.vertices.size());
            for (int v = 0; v < poly.vertCount; ++v)
                out.vertices.push_back(toVec(&tile->verts[poly.verts[v] * 3]));
            // Splits the convex polygon into a fan around its first vertex: five vertices give
            // 0-1-2, 0-2-3 and 0-3-4.
            for (int v = 2; v < poly.vertCount; ++v) {
                out.indices.insert(out.indices.end(), {base, base + v - 1, base + v});
                out.areas.push_back(poly.getArea());
            }
        }
    }
    return out;
}

} // namespace engine

#include "engine/core/Registry.h"

using engine::NavMesh;
// Each property goes through current(), so merely reading one adds the service to the engine if it
// was not there yet.
DT_REGISTER(NavMesh, void) {
    c.staticProperty("isBuilt", [] { return NavMesh::current().isBuilt(); });
    c.staticProperty("isBuilding", [] { return NavMesh::current().isBuilding(); });
    c.staticProperty("crowdAgentCount", [] { return NavMesh::current().crowdAgentCount(); });
    c.staticProperty("lastBuildCacheHit", [] { return NavMesh::current().lastBuild().cacheHit; });
    c.staticProperty("lastBuildMilliseconds",
                     [] { return static_cast<float>(NavMesh::current().lastBuild().milliseconds); });
    c.staticProperty("lastBuildTiles", [] { return NavMesh::current().lastBuild().tiles; });
}
