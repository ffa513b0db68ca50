#include "engine/render/DrawList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <tuple>

namespace engine {

namespace {
// The last tenth of a draw distance is where a renderer fades out.
constexpr float kFadeShare = 0.1f;

std::uint64_t idOf(const Texture* t) {
    return t ? t->id() : 0;
}
} // namespace

void DrawList::clear() {
    items_.clear();
    instances_.clear();
    batches_.clear();
    culled_ = triangles_ = 0;
}

void DrawList::build(const std::array<Plane, 6>& planes, int cullingMask, const glm::vec3& eye,
                     std::span<Renderer* const> renderers, Options options) {
    clear();
    std::uint32_t order = 0;
    for (const Renderer* r : renderers) {
        const Mesh* mesh = r->drawMesh();
        const auto* material = dynamic_cast<const MeshRenderer*>(r);
        const bool blended = r->colour.a < 0.999f;
        if (options.castersOnly && (!material || !material->castShadows || blended)) continue;
        const int layerBit = 1 << (r->gameObject().layer() & 31);
        if (!mesh || !(cullingMask & layerBit)) {
            ++culled_;
            continue;
        }
        const Bounds b = r->bounds();
        // The far distance first: one subtraction and a compare leave most of a city out cheaply.
        const float distance = glm::length(b.center - eye);
        float fade = 1.0f;
        if (material && material->drawDistance > 0.0f) {
            const float limit = material->drawDistance;
            if (distance >= limit) {
                ++culled_;
                continue;
            }
            fade = std::min(1.0f, (limit - distance) / (limit * kFadeShare));
        }
        if (!testPlanesAABB(planes, b)) {
            ++culled_;
            continue;
        }
        const Texture* texture = material && !options.castersOnly ? material->texture.get() : nullptr;
        const Texture* glow = material && !options.castersOnly ? material->emissiveTexture.get() : nullptr;
        items_.push_back({r, mesh, texture, glow, mesh->id(), idOf(texture), idOf(glow), order++, distance,
                          fade, blended && !options.castersOnly, material ? material->castShadows : false});
    }

    // Opaque ones grouped by mesh and material, see-through ones after them from far to near. std::sort
    // works in place, so a settled frame allocates nothing here.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.blended != b.blended) return !a.blended;
        if (a.blended) return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
        return std::tie(a.meshId, a.textureId, a.emissiveId, a.shadows, a.order) <
               std::tie(b.meshId, b.textureId, b.emissiveId, b.shadows, b.order);
    });

    for (const Item& it : items_) {
        const glm::mat4 m = it.renderer->transform().localToWorldMatrix();
        const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
        const auto* material = dynamic_cast<const MeshRenderer*>(it.renderer);
        InstanceData d;
        d.model = m;
        d.normal0 = n[0];
        d.normal1 = n[1];
        d.normal2 = n[2];
        d.colour = it.renderer->colour;
        d.emissive = glm::vec4(material ? material->emissive : glm::vec3(0.0f), it.fade);
        const auto index = static_cast<std::uint32_t>(instances_.size());
        instances_.push_back(d);
        triangles_ += static_cast<int>(it.mesh->indices().size() / 3);
        if (options.batching && !batches_.empty()) {
            DrawBatch& last = batches_.back();
            const bool same = last.mesh == it.mesh && last.texture == it.texture &&
                              last.emissiveTexture == it.emissiveTexture && last.blended == it.blended;
            const Item& prev = items_[static_cast<std::size_t>(&it - items_.data()) - 1];
            if (same && prev.shadows == it.shadows) {
                ++last.count;
                continue;
            }
        }
        batches_.push_back({it.mesh, it.texture, it.emissiveTexture, index, 1, it.blended});
    }
}

} // namespace engine
