#pragma once
// Merges the still geometry of a district into one mesh per material and chunk of ground, so a city
// block costs a few draws and is culled a chunk at a time. Each piece goes whole into the chunk its
// centre falls in, so no building is cut at a chunk line.
#include "content/city/kit/BuildingModel.h"
#include "content/city/kit/KitMaterial.h"
#include "content/city/kit/MeshData.h"
#include "content/city/kit/PropModel.h"
#include "content/city/kit/RoadBuilder.h"
#include "engine/render/Mesh.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace content::kit {

struct StaticBatch {
    glm::ivec2 chunk{0};
    KitMaterial material = KitMaterial::Plain;
    std::shared_ptr<engine::Mesh> mesh;
};

class StaticBatcher {
public:
    explicit StaticBatcher(float chunkSize = 64.0f) : chunkSize_(chunkSize) {}

    void add(const MeshData& mesh, KitMaterial material, const glm::mat4& transform = glm::mat4(1.0f));
    void add(const BuildingModel& building, const glm::mat4& transform = glm::mat4(1.0f));
    void add(const RoadModel& road);
    // Every part but the lamps a signal switches (`withSignalLamps` keeps them too).
    void add(const PropModel& prop, const glm::mat4& transform, bool withSignalLamps = false);

    std::size_t triangleCount() const;
    // The merged meshes, one per chunk and material that holds anything.
    std::vector<StaticBatch> build() const;

private:
    float chunkSize_;
    std::map<std::tuple<int, int, int>, MeshData> batches_;
};

} // namespace content::kit
