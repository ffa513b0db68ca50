#include "content/city/kit/MeshData.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <utility>

namespace content::kit {
namespace {

// `mine` (for `base` vertices) followed by `theirs` (for `count`), either padded with `fill`.
template <class T>
void appendOrPad(std::vector<T>& mine, const std::vector<T>& theirs, std::size_t base, std::size_t count,
                 const T& fill) {
    if (mine.empty() && theirs.empty()) return;
    mine.resize(base, fill);
    if (theirs.size() == count)
        mine.insert(mine.end(), theirs.begin(), theirs.end());
    else
        mine.resize(base + count, fill);
}

// Room for `extra` more, growing by at least half again: an exact reserve per append would copy the
// whole batch on every append, and a city batch takes thousands of them.
template <typename T> void makeRoom(std::vector<T>& v, std::size_t extra) {
    const std::size_t needed = v.size() + extra;
    if (needed > v.capacity()) v.reserve(std::max(needed, v.capacity() + v.capacity() / 2));
}

} // namespace

void MeshData::append(const MeshData& other, const glm::mat4& transform) {
    const auto base = static_cast<std::uint32_t>(positions.size());
    const glm::mat3 linear(transform);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    const bool mirrored = glm::determinant(linear) < 0.0f;
    makeRoom(positions, other.positions.size());
    makeRoom(normals, other.normals.size());
    for (const auto& p : other.positions)
        positions.push_back(glm::vec3(transform * glm::vec4(p, 1.0f)));
    for (const auto& n : other.normals) {
        const glm::vec3 m = normalMatrix * n;
        const float len = glm::length(m);
        normals.push_back(len > 0.0f ? m / len : glm::vec3(0, 1, 0));
    }
    const std::size_t count = other.positions.size();
    appendOrPad(colours, other.colours, base, count, glm::vec4(1.0f));
    appendOrPad(uvs, other.uvs, base, count, glm::vec2(0.0f));
    appendOrPad(layers, other.layers, base, count, 0.0f);
    makeRoom(indices, other.indices.size());
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        std::uint32_t a = other.indices[i], b = other.indices[i + 1], c = other.indices[i + 2];
        if (mirrored) std::swap(b, c);
        indices.insert(indices.end(), {base + a, base + b, base + c});
    }
}

std::shared_ptr<engine::Mesh> MeshData::toMesh(std::string name) const {
    return engine::Mesh::fromArrays(positions, indices, normals, colours, uvs, layers, std::move(name));
}

} // namespace content::kit
