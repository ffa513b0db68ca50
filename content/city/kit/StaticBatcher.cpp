#include "content/city/kit/StaticBatcher.h"

#include <cmath>
#include <string>

namespace content::kit {

void StaticBatcher::add(const MeshData& mesh, KitMaterial material, const glm::mat4& transform) {
    if (mesh.empty()) return;
    glm::vec3 lo(INFINITY), hi(-INFINITY);
    for (const auto& p : mesh.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const glm::vec3 centre(transform * glm::vec4((lo + hi) * 0.5f, 1.0f));
    const int cx = static_cast<int>(std::floor(centre.x / chunkSize_));
    const int cz = static_cast<int>(std::floor(centre.z / chunkSize_));
    batches_[{cx, cz, static_cast<int>(material)}].append(mesh, transform);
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
        const auto [cx, cz, material] = key;
        out.push_back({{cx, cz},
                       static_cast<KitMaterial>(material),
                       mesh.toMesh("city chunk " + std::to_string(cx) + "," + std::to_string(cz) +
                                   " material " + std::to_string(material))});
    }
    return out;
}

} // namespace content::kit
