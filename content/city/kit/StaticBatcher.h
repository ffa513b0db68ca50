#pragma once
// Merges the still geometry of a district into one mesh per material and chunk of ground, so a city
// block costs a few draws and is culled a chunk at a time. Each piece goes whole into the chunk its
// centre falls in, so no building is cut at a chunk line. A layered batcher puts every material into
// one mesh per chunk (kLayeredMaterial), each vertex naming its material's layer; either way flat
// ground (asphalt, paving, and all of a batcher made not to cast) and lamp glass go apart from what
// casts shadows, so the shadow pass draws only what can darken something.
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
    bool castShadows = true;
};

class StaticBatcher {
public:
    struct Options {
        bool layered = false;
        bool castShadows = true; // false: nothing added casts, as with the ground's grid
        // What casts no shadow (flat ground, most of all) in chunks of this size; 0: the chunk size.
        // Ground is cheap per triangle and seen whole to the horizon, so it may go in fewer, larger
        // meshes than the buildings, which cull better in small ones and are drawn in every cascade.
        float flatChunkSize = 0.0f;
    };
    explicit StaticBatcher(float chunkSize = 64.0f) : chunkSize_(chunkSize) {}
    StaticBatcher(float chunkSize, Options options) : chunkSize_(chunkSize), options_(options) {}

    void add(const MeshData& mesh, KitMaterial material, const glm::mat4& transform = glm::mat4(1.0f));
    void add(const BuildingModel& building, const glm::mat4& transform = glm::mat4(1.0f));
    void add(const RoadModel& road);
    // Every part but the lamps a signal switches (`withSignalLamps` keeps them too).
    void add(const PropModel& prop, const glm::mat4& transform, bool withSignalLamps = false);

    // Everything `other` holds, into this one's chunks: batchers filled apart (on threads of their own,
    // or with other shadow settings) still share a draw where chunk, material and shadows agree. Both
    // must have one chunk size and be layered alike; a layered one takes only layered ones.
    void absorb(const StaticBatcher& other);

    std::size_t triangleCount() const;
    // The merged meshes, one per chunk and material that holds anything.
    std::vector<StaticBatch> build() const;

private:
    float chunkSize_;
    Options options_;
    // chunk x, chunk z, material, casts
    std::map<std::tuple<int, int, int, bool>, MeshData> batches_;
};

} // namespace content::kit
