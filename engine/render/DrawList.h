#pragma once
// What one camera (or one shadow cascade) draws this frame: the renderers that pass its view volume,
// layers and draw distance, grouped into batches of one mesh and material so that a backend draws each
// batch with one instanced call. Opaque batches come first, grouped; see-through ones after them, far
// to near. Built by the render service, the same with or without a window, so the counts agree.
#include "engine/render/Plane.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Mesh;
class MeshRenderer;
class Renderer;
class Texture;

// A renderer as every list of the frame sees it, worked out once a frame: its world box and matrix are
// the same for the camera and for each shadow cascade.
// What every list tests is copied in here, so that the camera's list and each cascade's walk one array
// instead of going back to the renderers and their materials.
struct DrawSource {
    const Renderer* renderer = nullptr;
    const MeshRenderer* material = nullptr; // nullptr: a renderer with a mesh but no material of its own
    const Mesh* mesh = nullptr;
    const Texture* texture = nullptr;         // the material's, nullptr without one
    const Texture* emissiveTexture = nullptr; // the material's, nullptr without one
    Bounds bounds;
    glm::mat4 model{1.0f};
    int layerBit = 0;
    float drawDistance = 0.0f; // the material's; 0: always drawn
    bool blended = false;      // the renderer's colour lets the scene through
    bool castShadows = false;  // the material casts shadows
};

// One renderer's record in the instance buffer.
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec3 normal0{1, 0, 0}, normal1{0, 1, 0}, normal2{0, 0, 1}; // the normal matrix's columns
    glm::vec4 colour{1.0f};
    glm::vec4 emissive{0, 0, 0, 1}; // w: how much of it is drawn, 1 down to 0 as it fades out
};

struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Texture* texture = nullptr;         // nullptr: white
    const Texture* emissiveTexture = nullptr; // nullptr: white
    std::uint32_t first = 0, count = 0;       // into the list's instances
    bool blended = false;
};

class DrawList {
public:
    struct Options {
        bool batching = true;     // false: one batch per renderer (for comparisons)
        bool castersOnly = false; // the shadow pass: renderers that cast shadows, grouped by mesh alone
        // The shadow pass: casters whose world box is narrower than this on every side are left out. A
        // cascade's far texels are large: a hand, a head, a wheel there would darken a texel or two,
        // each for a draw.
        float minCasterSize = 0.0f;
    };

    // The sources of the frame's renderers.
    static void collect(std::span<Renderer* const> renderers, std::vector<DrawSource>& out);
    // One renderer's source onto `out`; false (nothing added) for a renderer with nothing to draw.
    static bool collect(const Renderer& r, std::vector<DrawSource>& out);
    // From the sources that `planes` and `cullingMask` let through; `eye` measures draw distances.
    void build(const std::array<Plane, 6>& planes, int cullingMask, const glm::vec3& eye,
               std::span<const DrawSource> sources, Options options);
    void clear();

    const std::vector<InstanceData>& instances() const { return instances_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    // Of the renderers given, those left out.
    int culled() const { return culled_; }
    int triangles() const { return triangles_; }

private:
    struct Item {
        const DrawSource* source;
        const Texture* texture;
        const Texture* emissiveTexture;
        float fade;
        bool blended, shadows;
    };
    // What the items are sorted by: one number each (see build), then the order they came in.
    struct SortKey {
        std::uint64_t key;
        std::uint32_t item;
        bool operator<(const SortKey& o) const { return key != o.key ? key < o.key : item < o.item; }
    };
    std::vector<Item> items_;
    std::vector<SortKey> order_;
    std::vector<InstanceData> instances_;
    std::vector<DrawBatch> batches_;
    int culled_ = 0, triangles_ = 0;
};

} // namespace engine
