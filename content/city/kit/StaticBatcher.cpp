/*
 * Sorts geometry into a map by chunk, drawn material and shadow casting, and merges whatever
 * shares a key into one mesh. The other forms of `add` feed the one for a single mesh, which picks
 * the key and bakes the transform into the vertices. `build` makes an engine mesh from each entry
 * and leaves the map as it is, so more can be added and built again.
 */
#include "content/city/kit/StaticBatcher.h"

#include "content/city/kit/KitMaterials.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content::kit {

void StaticBatcher::add(const MeshData& mesh, KitMaterial material, const glm::mat4& transform) {
    // With no vertices to measure, the bounds would stay infinite and give no usable chunk.
    if (mesh.empty()) return;
    glm::vec3 lo(INFINITY), hi(-INFINITY);
    for (const auto& p : mesh.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const glm::vec3 centre(transform * glm::vec4((lo + hi) * 0.5f, 1.0f));
    // Lamp glass is lit from within and small: its shadow would fall inside its lamp's.
    const bool casts = options_.castShadows && material != KitMaterial::Asphalt &&
                       material != KitMaterial::Pavement && material != KitMaterial::Glow;
    // The two sizes number their chunks on different grids; they can't mix, because `casts` is
    // part of the key.
    const float size = !casts && options_.flatChunkSize > 0.0f ? options_.flatChunkSize : chunkSize_;
    // Rounding down keeps chunks even across the origin: at size 64, x = -10 falls in chunk -1,
    // where a plain cast would put it in 0 together with x = 10.
    const int cx = static_cast<int>(std::floor(centre.x / size));
    const int cz = static_cast<int>(std::floor(centre.z / size));
    const int layer = options_.layered ? KitMaterials::layerOf(material) : -1;
    const KitMaterial drawn = options_.layered ? kLayeredMaterial : material;
    MeshData& batch = batches_[{cx, cz, static_cast<int>(drawn), casts}];
    // Marks where this mesh's vertices begin, so that only they receive its layer below and those
    // merged earlier keep theirs.
    const std::size_t from = batch.positions.size();
    batch.append(mesh, transform);
    if (layer < 0) return;
    batch.layers.resize(batch.positions.size());
    std::fill(batch.layers.begin() + static_cast<std::ptrdiff_t>(from), batch.layers.end(),
              static_cast<float>(layer));
}

void StaticBatcher::absorb(const StaticBatcher& other) {
    // The meshes are already in place and keep their keys, so neither transform nor chunk is
    // worked out again.
    for (const auto& [key, mesh] : other.batches_)
        batches_[key].append(mesh);
}

void StaticBatcher::add(const BuildingModel& building, const glm::mat4& transform) {
    for (const auto& p : building.pieces)
        add(p.mesh, p.material, transform);
}

void StaticBatcher::add(const RoadModel& road) {
    for (const auto& p : road.pieces)
        add(p.mesh, p.material);
}

void StaticBatcher::add(const PropModel& prop, const glm::mat4& transform, bool withSignalLamps) {
    for (const auto& p : prop.parts) {
        // A part with the role "light" is not among these, so it is always merged with the rest.
        const bool lamp =
            p.role == "red" || p.role == "amber" || p.role == "green" || p.role == "walk" || p.role == "stop";
        if (!lamp || withSignalLamps) add(p.data, p.material, transform);
    }
}

std::size_t StaticBatcher::triangleCount() const {
    std::size_t n = 0;
    for (const auto& [key, mesh] : batches_)
        n += mesh.triangleCount();
    return n;
}

std::vector<StaticBatch> StaticBatcher::build() const {
    std::vector<StaticBatch> out;
    out.reserve(batches_.size());
    for (const auto& [key, mesh] : batches_) {
        // Batches come out in key order, by chunk x, chunk z, then material, whatever order the
        // geometry was added in.
        const auto [cx, cz, material, casts] = key;
        out.push_back({{cx, cz},
                       static_cast<KitMaterial>(material),
                       mesh.toMesh("city chunk " + std::to_string(cx) + "," + std::to_string(cz) +
                                   " material " + std::to_string(material) + (casts ? "" : " flat")),
                       casts});
    }
    return out;
}

} // namespace content::kit
