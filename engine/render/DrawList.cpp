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
#include <bit>

namespace engine {

namespace {
// The last tenth of a draw distance is where a renderer fades out.
constexpr float kFadeShare = 0.1f;

std::uint64_t idOf(const Texture* t) {
    return t ? t->id() : 0;
}

// Opaque items group by mesh, texture, light texture and shadow flag: their ids' low bits packed into one
// number. Ids that share their low bits only cost an extra batch, since a batch joins on the pointers
// themselves. See-through ones come after (top bit set), the farthest first.
std::uint64_t opaqueKey(std::uint64_t mesh, std::uint64_t texture, std::uint64_t glow, bool shadows) {
    return (mesh & 0xFFFFFFFFu) << 31 | (texture & 0xFFFFu) << 15 | (glow & 0x3FFFu) << 1 |
           (shadows ? 1u : 0u);
}
std::uint64_t blendedKey(float distance) {
    // A positive float's bits order as the float does; turned over, farther sorts first.
    const auto bits = std::bit_cast<std::uint32_t>(std::max(distance, 0.0f));
    return std::uint64_t{1} << 63 | static_cast<std::uint64_t>(~bits);
}
} // namespace

void DrawList::clear() {
    items_.clear();
    order_.clear();
    instances_.clear();
    batches_.clear();
    culled_ = triangles_ = 0;
}

void DrawList::collect(std::span<Renderer* const> renderers, std::vector<DrawSource>& out) {
    out.clear();
    for (const Renderer* r : renderers)
        collect(*r, out);
}

bool DrawList::collect(const Renderer& renderer, std::vector<DrawSource>& out) {
    const Renderer* r = &renderer;
    const Mesh* mesh = r->drawMesh();
    if (!mesh) return false;
    {
        DrawSource s;
        s.renderer = r;
        s.material = r->meshRenderer();
        s.mesh = mesh;
        s.model = r->transform().localToWorldMatrix();
        // A mesh renderer keeps its world box from the visibility step while nothing moved it.
        s.bounds = s.material ? s.material->bounds() : mesh->bounds().transformed(s.model);
        s.layerBit = 1 << (r->gameObject().layer() & 31);
        s.blended = r->colour.a < 0.999f;
        if (const MeshRenderer* m = s.material) {
            s.texture = m->texture.get();
            s.emissiveTexture = m->emissiveTexture.get();
            s.drawDistance = m->drawDistance;
            s.castShadows = m->castShadows;
        }
        out.push_back(s);
    }
    return true;
}

void DrawList::build(const std::array<Plane, 6>& planes, int cullingMask, const glm::vec3& eye,
                     std::span<const DrawSource> sources, Options options) {
    clear();
    for (const DrawSource& src : sources) {
        const bool blended = src.blended;
        if (options.castersOnly && (!src.castShadows || blended)) continue;
        if (!(cullingMask & src.layerBit)) {
            ++culled_;
            continue;
        }
        const Bounds& b = src.bounds;
        if (options.castersOnly && options.minCasterSize > 0.0f &&
            std::max({b.extents.x, b.extents.y, b.extents.z}) * 2.0f < options.minCasterSize) {
            ++culled_;
            continue;
        }
        // The far distance first: one subtraction and a compare leave most of a city out cheaply.
        const float distance = glm::length(b.center - eye);
        float fade = 1.0f;
        if (src.drawDistance > 0.0f) {
            const float limit = src.drawDistance;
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
        const Texture* texture = options.castersOnly ? nullptr : src.texture;
        const Texture* glow = options.castersOnly ? nullptr : src.emissiveTexture;
        const bool see = blended && !options.castersOnly;
        const bool shadows = src.castShadows;
        const std::uint64_t key =
            see ? blendedKey(distance) : opaqueKey(src.mesh->id(), idOf(texture), idOf(glow), shadows);
        order_.push_back({key, static_cast<std::uint32_t>(items_.size())});
        items_.push_back({&src, texture, glow, fade, see, shadows});
    }

    // Opaque ones grouped by mesh and material, see-through ones after them from far to near. std::sort
    // works in place, so a settled frame allocates nothing here.
    std::sort(order_.begin(), order_.end());

    const Item* previous = nullptr;
    for (const SortKey& k : order_) {
        const Item& it = items_[k.item];
        const DrawSource& src = *it.source;
        InstanceData d;
        d.model = src.model;
        d.emissive.w = it.fade;
        // The shadow pass needs only where the caster is (and how faded).
        if (!options.castersOnly) {
            const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(src.model)));
            d.normal0 = n[0];
            d.normal1 = n[1];
            d.normal2 = n[2];
            d.colour = src.renderer->colour;
            d.emissive = glm::vec4(src.material ? src.material->emissive : glm::vec3(0.0f), it.fade);
        }
        const auto index = static_cast<std::uint32_t>(instances_.size());
        instances_.push_back(d);
        triangles_ += static_cast<int>(src.mesh->indices().size() / 3);
        const bool joins = options.batching && previous && previous->source->mesh == src.mesh &&
                           previous->texture == it.texture &&
                           previous->emissiveTexture == it.emissiveTexture &&
                           previous->blended == it.blended && previous->shadows == it.shadows;
        previous = &it;
        if (joins) {
            ++batches_.back().count;
            continue;
        }
        batches_.push_back({src.mesh, it.texture, it.emissiveTexture, index, 1, it.blended});
    }
}

} // namespace engine
