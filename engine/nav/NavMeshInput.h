#pragma once
// The static geometry a navigation mesh is built from: triangles, each with an area id, and the
// settings of the agents that will walk it. Built by the scene (or the city generator) and handed
// to NavMesh::build.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace engine {

// Area ids of navigation polygons. Ids above Jump are the game's own (road, pavement, ...), up to 31.
namespace NavArea {
inline constexpr int Walkable = 0;
inline constexpr int NotWalkable = 1; // solid: blocks, never walked on
inline constexpr int Jump = 2;
inline constexpr int MaxArea = 31;
inline constexpr int AllAreas = -1; // as an area mask
} // namespace NavArea

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f; // degrees
    float cellSize = 0.3f;       // horizontal voxel size
    float cellHeight = 0.2f;     // vertical voxel size
    int tileSize = 64;           // tile edge, in cells
    float minRegionArea = 2.0f;  // m²: smaller islands are dropped
    float mergeRegionArea = 20.0f;
    float maxEdgeLength = 12.0f;
    float maxSimplificationError = 1.3f;
    float detailSampleDistance = 6.0f;
    float detailSampleMaxError = 1.0f;
    int workerThreads = 0; // 0: one per core the process may use
};

class NavMeshInput {
public:
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;      // three per triangle
    std::vector<std::uint8_t> triangleAreas; // one per triangle
    NavMeshBuildSettings settings;

    std::size_t triangleCount() const { return triangleAreas.size(); }

    // Adds triangles that index `verts` (three indices each), all of one area.
    void addTriangles(const std::vector<glm::vec3>& verts, const std::vector<std::uint32_t>& tris, int area);
    // A solid box: `size` is the full extent along its own axes.
    void addBox(const glm::vec3& center, const glm::vec3& size,
                const glm::quat& rotation = glm::quat(1, 0, 0, 0), int area = NavArea::Walkable);
    // A flat horizontal rectangle of `size` (x, z) centred on `center`, turned about +Y by `yawDegrees`.
    void addQuad(const glm::vec3& center, const glm::vec2& size, int area = NavArea::Walkable,
                 float yawDegrees = 0.0f);

    // The bounds of every vertex; both are zero when the input is empty.
    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;
};

} // namespace engine
