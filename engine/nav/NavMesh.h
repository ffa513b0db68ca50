#pragma once
// The navigation mesh of the running engine: built (or loaded from the disk cache) from the scene's
// static geometry, queried by the game, and walked by NavMeshAgents through one crowd simulation.
#include "engine/core/Service.h"
#include "engine/nav/NavMeshInput.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class NavMeshAgent;

struct NavMeshHit {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    int area = NavArea::Walkable;
};

// The polygons as triangles: three indices per triangle and one area per triangle.
struct NavMeshTriangulation {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
    std::vector<int> areas;
};

enum class NavMeshPathStatus { Complete, Partial, Invalid };

struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    std::vector<glm::vec3> corners; // from the start to the (reachable) end
};

struct NavMeshBuildReport {
    bool built = false;
    bool cacheHit = false;
    double milliseconds = 0.0;
    int tiles = 0;
    std::uint64_t key = 0;
};

class NavMesh final : public EngineService {
public:
    NavMesh();
    ~NavMesh() override;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The current engine's navigation mesh, added on first use.
    static NavMesh& current();

    // Where built meshes are kept; an empty path turns the cache off.
    void setCacheFolder(std::filesystem::path folder);
    const std::filesystem::path& cacheFolder() const;

    // Builds (or loads) and installs the mesh before returning; replaces any mesh there was.
    const NavMeshBuildReport& build(const NavMeshInput& input);
    // Starts a build on worker threads; the mesh is installed by poll(), which the engine calls at the
    // start of every frame. An earlier build still running is abandoned.
    void buildAsync(NavMeshInput input);
    // True when this call installed a finished build.
    bool poll();
    bool isBuilding() const;
    bool isBuilt() const;
    const NavMeshBuildReport& lastBuild() const;
    void clear();

    // Area masks have one bit per area id (bit a for area a); NavArea::AllAreas takes every area.
    // Areas 15 to 31 share one bit in path and agent filters (Detour keeps 16 polygon flags).
    std::optional<NavMeshHit> samplePosition(const glm::vec3& point, float maxDistance,
                                             int areaMask = NavArea::AllAreas) const;
    // The first boundary the straight line from `from` to `to` crosses; empty when it stays on the mesh.
    std::optional<NavMeshHit> raycast(const glm::vec3& from, const glm::vec3& to,
                                      int areaMask = NavArea::AllAreas) const;
    NavMeshPath calculatePath(const glm::vec3& from, const glm::vec3& to,
                              int areaMask = NavArea::AllAreas) const;
    NavMeshTriangulation triangulation() const;

    // Cost multiplier of walking an area (1 by default), for paths and agents alike.
    void setAreaCost(int area, float cost);
    float areaCost(int area) const;

    // Agents currently simulated by the crowd (enabled and placed on the mesh).
    int crowdAgentCount() const;
    // Seconds the last frame spent inside Detour's own crowd update (dtCrowd::update), without the
    // engine's work round it: what any crowd of that many agents pays, whatever walks it.
    double lastCrowdUpdateSeconds() const;

    void onInput() override;
    void onSceneUnloading() override;
    void onQuit() override;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
