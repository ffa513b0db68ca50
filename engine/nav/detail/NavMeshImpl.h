#pragma once
// Inside of NavMesh, shared by NavMesh.cpp and NavMeshAgent.cpp only: the Detour mesh, its queries,
// the crowd and the agents registered with it. Game code never includes this header.
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/detail/NavMeshBuilder.h"

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <array>
#include <thread>

namespace engine {

struct DtNavMeshFree {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct DtQueryFree {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct DtCrowdFree {
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

// A build running on its own thread; the result waits there until the main thread installs it.
struct NavBuildJob {
    NavMeshInput input;
    std::filesystem::path cacheFolder;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    NavMeshData data;
    NavMeshBuildReport report;
    std::vector<std::string> logLines; // written to the log on the main thread
    std::jthread thread;
};

struct NavMesh::Impl {
    std::filesystem::path cacheFolder;
    // The bytes of tiles the mesh uses in place (those read from the cache); they outlive the mesh.
    std::shared_ptr<void> meshStorage;
    std::unique_ptr<dtNavMesh, DtNavMeshFree> mesh;
    std::unique_ptr<dtNavMeshQuery, DtQueryFree> query;
    std::unique_ptr<dtCrowd, DtCrowdFree> crowd;
    int crowdCapacity = 0;
    float crowdMaxRadius = 0.0f;
    std::vector<NavMeshAgent*> crowdSlots; // by crowd index
    std::vector<NavMeshAgent*> agents;     // every awake agent
    std::array<int, DT_CROWD_MAX_QUERY_FILTER_TYPE> filterMasks{};
    int filtersUsed = 0;
    std::array<float, NavArea::MaxArea + 1> areaCosts{};
    // Search steps new destinations may still take at once this frame (see requestTarget): a crowd told
    // where to go all in one frame costs the frame a bounded time; the rest wait for the crowd's queue.
    static constexpr int kDirectSearchStepsPerFrame = 8192;
    int directSearchStepsLeft = kDirectSearchStepsPerFrame;
    double crowdUpdateSeconds = 0.0; // the last frame's dtCrowd::update alone
    NavMeshBuildReport report;
    std::unique_ptr<NavBuildJob> job;

    Impl();

    void startJob(NavMeshInput input);
    void install(NavBuildJob& finished);
    void clearMesh();

    dtQueryFilter filterFor(int areaMask) const;
    int crowdFilterFor(int areaMask);
    // True when every area in the mask costs the same to walk.
    bool costsAlike(int areaMask) const;
    void refreshCrowdFilters();
    void ensureCrowd(int agentsWanted, float radius);
    dtCrowdAgentParams paramsOf(NavMeshAgent& a);

    // Agents.
    bool join(NavMeshAgent& a, const glm::vec3& at);
    void leave(NavMeshAgent& a);
    void moveAgentTo(NavMeshAgent& a, const glm::vec3& p);
    void updateParams(NavMeshAgent& a);
    bool arrived(const NavMeshAgent& a) const;
    const dtCrowdAgent* crowdAgent(const NavMeshAgent& a) const;
    dtCrowdAgent* editableAgent(const NavMeshAgent& a);
    bool nearest(const glm::vec3& p, const glm::vec3& halfExtents, const dtQueryFilter& filter,
                 dtPolyRef& ref, glm::vec3& out) const;
    void updateCrowd(float dt);

    bool setDestination(NavMeshAgent& a, const glm::vec3& target);
    bool requestTarget(NavMeshAgent& a, dtPolyRef ref, const glm::vec3& p);
    bool warp(NavMeshAgent& a, const glm::vec3& position);
    float remainingDistance(const NavMeshAgent& a) const;
};

} // namespace engine
