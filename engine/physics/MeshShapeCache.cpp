#include "engine/physics/detail/MeshShapeCache.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

// Meshes that no collider uses any more are kept up to this much memory, oldest used dropped first: enough
// for a city's ground and streets many times over, so a scene loaded again never waits for its trees.
constexpr std::size_t kIdleBudget = 256u << 20;

static_assert(sizeof(btScalar) == sizeof(float) && sizeof(glm::vec3) == 3 * sizeof(float),
              "Bullet reads the vertices where they lie");

// A quick hash over the bytes, eight at a time: meshes are hashed each time a collider is given one, and
// the city's ground is large.
std::uint64_t hashBytes(std::uint64_t h, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x9e3779b97f4a7c15ull;
        h ^= h >> 31;
    }
    for (; i < size; ++i)
        h = (h ^ p[i]) * 0x100000001b3ull;
    return h ^ size;
}

template <class T> bool sameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

struct Store {
    std::mutex mutex;
    std::unordered_map<std::uint64_t, std::vector<std::shared_ptr<MeshShapeCache::Mesh>>> byHash;
    std::uint64_t uses = 0;
    long built = 0;

    // Drops the meshes nobody uses, oldest first, until those left idle fit the budget.
    void trim() {
        std::vector<std::shared_ptr<MeshShapeCache::Mesh>*> idle;
        std::size_t idleBytes = 0;
        for (auto& [hash, list] : byHash)
            for (auto& m : list)
                if (m.use_count() == 1) {
                    idle.push_back(&m);
                    idleBytes += m->bytes();
                }
        if (idleBytes <= kIdleBudget) return;
        std::sort(idle.begin(), idle.end(), [](auto* a, auto* b) { return (*a)->lastUse < (*b)->lastUse; });
        for (auto* m : idle) {
            if (idleBytes <= kIdleBudget) break;
            idleBytes -= (*m)->bytes();
            m->reset();
        }
        for (auto it = byHash.begin(); it != byHash.end();) {
            std::erase_if(it->second, [](const auto& m) { return !m; });
            it = it->second.empty() ? byHash.erase(it) : std::next(it);
        }
    }
};

Store& store() {
    static Store s;
    return s;
}

} // namespace

std::size_t MeshShapeCache::Mesh::bytes() const {
    // The quantized tree holds about two nodes of 16 bytes per triangle.
    return vertices.size() * sizeof(glm::vec3) + (given.size() + indices.size()) * sizeof(int) +
           indices.size() / 3 * 32;
}

std::shared_ptr<MeshShapeCache::Mesh> MeshShapeCache::get(const std::vector<glm::vec3>& vertices,
                                                          const std::vector<int>& indices) {
    // The hash only narrows the search: a mesh is shared only when every byte is the same.
    const std::uint64_t h =
        hashBytes(hashBytes(0xcbf29ce484222325ull, vertices.data(), vertices.size() * sizeof(glm::vec3)),
                  indices.data(), indices.size() * sizeof(int));
    Store& s = store();
    const auto find = [&]() -> std::shared_ptr<Mesh>* {
        for (auto& m : s.byHash[h])
            if (sameBytes(m->vertices, vertices) && sameBytes(m->given, indices)) {
                m->lastUse = ++s.uses;
                return &m;
            }
        return nullptr;
    };
    {
        std::lock_guard lock(s.mutex);
        if (auto* m = find()) return (*m)->shape ? *m : nullptr;
    }

    // The tree is built outside the lock, so that several threads can build their meshes' at once.
    auto m = std::make_shared<Mesh>();
    m->vertices = vertices;
    m->given = indices;
    m->hash = h;
    const int count = static_cast<int>(vertices.size());
    m->indices.reserve(indices.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (std::min({a, b, c}) < 0 || std::max({a, b, c}) >= count) continue;
        m->indices.insert(m->indices.end(), {a, b, c});
    }
    // Triangles that are all out of range are remembered too, as nothing to collide with.
    if (!m->indices.empty()) {
        // Usually every triangle is kept, and Bullet reads the indices as given.
        if (m->indices.size() == m->given.size()) m->indices = {};
        std::vector<int>& kept = m->indices.empty() ? m->given : m->indices;
        m->array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(kept.size() / 3), kept.data(), static_cast<int>(3 * sizeof(int)), count,
            reinterpret_cast<btScalar*>(m->vertices.data()), static_cast<int>(sizeof(glm::vec3)));
        m->shape = std::make_unique<btBvhTriangleMeshShape>(m->array.get(), true);
    }

    std::lock_guard lock(s.mutex);
    // Another thread may have made the same mesh meanwhile: the first one in is shared.
    if (auto* first = find()) return (*first)->shape ? *first : nullptr;
    if (m->shape) ++s.built;
    m->lastUse = ++s.uses;
    s.byHash[h].push_back(m);
    s.trim();
    return m->shape ? m : nullptr;
}

long MeshShapeCache::built() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.built;
}

} // namespace engine
