#include "packages/vehicles/TrafficManager.h"

#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Camera.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace packages {

namespace {
// A person's size, for the camera test: a standing body seen anywhere in view counts as seen.
const glm::vec3 kPersonBox{1.0f, 2.0f, 1.0f};
} // namespace

void TrafficManager::Awake() {
    manager = this;
}

void TrafficManager::OnDestroy() {
    if (manager.get() == this) manager = nullptr;
}

void TrafficManager::forget(std::size_t index) {
    spawnedHumans.erase(spawnedHumans.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < spawnedTemplates.size())
        spawnedTemplates.erase(spawnedTemplates.begin() + static_cast<std::ptrdiff_t>(index));
}

void TrafficManager::forgetGone() {
    // Those removed far away were counted off by their removal and handed back; any other that is gone
    // (died, and its body cleared) leaves the crowd here.
    spawnedTemplates.resize(spawnedHumans.size(), -1);
    int gone = 0;
    for (std::size_t i = spawnedHumans.size(); i-- > 0;)
        if (!spawnedHumans[i]) {
            forget(i);
            ++gone;
        }
    currentHumans = std::max(currentHumans - gone, 0);
}

void TrafficManager::Update() {
    forgetGone();
    const int limit = std::max(maxHumans, 0);
    while (static_cast<int>(spawnedHumans.size()) > limit) {
        engine::destroy(spawnedHumans.back().get());
        forget(spawnedHumans.size() - 1);
        currentHumans = std::max(currentHumans - 1, 0);
    }
    if (!player || humanTemplates.empty()) return;
    for (int i = 0; i < spawnsPerFrame && currentHumans < limit; ++i)
        if (!SpawnHuman()) break;
}

void TrafficManager::released(engine::GameObject* human) {
    for (std::size_t i = spawnedHumans.size(); i-- > 0;)
        if (spawnedHumans[i].get() == human) forget(i);
}

int TrafficManager::pickTemplate() const {
    const std::size_t n = humanTemplates.size();
    auto weight = [&](std::size_t i) {
        return i < humanWeights.size() ? std::max(humanWeights[i], 0) : (humanWeights.empty() ? 1 : 0);
    };
    int total = 0;
    for (std::size_t i = 0; i < n; ++i)
        total += weight(i);
    if (total <= 0 || n > 64) return -1;
    // Each template's share of a full crowd, at least one for any it draws at all, against how many of
    // its people live: only templates still short of their share are drawn, by weight.
    std::array<int, 64> alive{};
    for (std::size_t i = 0; i < spawnedTemplates.size() && i < spawnedHumans.size(); ++i)
        if (spawnedHumans[i] && spawnedTemplates[i] >= 0 && static_cast<std::size_t>(spawnedTemplates[i]) < n)
            ++alive[static_cast<std::size_t>(spawnedTemplates[i])];
    const int crowd = std::max(maxHumans, 1);
    auto shortOf = [&](std::size_t i) {
        const int w = weight(i);
        const int share = std::max(static_cast<int>(std::lround(static_cast<double>(w) * crowd / total)), 1);
        return w > 0 && alive[i] < share;
    };
    int open = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (shortOf(i)) open += weight(i);
    const bool anyShort = open > 0;
    if (!anyShort) open = total;
    // A float draw: the game's integer dice stay for the game's own rules, which scripts queue.
    int pick = std::min(static_cast<int>(engine::Random::value() * static_cast<float>(open)), open - 1);
    for (std::size_t i = 0; i < n; ++i) {
        if (anyShort && !shortOf(i)) continue;
        const int w = weight(i);
        if (pick < w) return static_cast<int>(i);
        pick -= w;
    }
    return -1;
}

std::optional<glm::vec3> TrafficManager::spawnPoint() const {
    if (!player) return std::nullopt;
    engine::NavMesh& nav = engine::NavMesh::current();
    if (!nav.isBuilt()) return std::nullopt;
    const glm::vec3 centre = player->position();
    const float lo = std::max(spawnMinRadius, 0.0f), hi = std::max(spawnMaxRadius, lo);
    for (int attempt = 0; attempt < spawnAttempts; ++attempt) {
        const float angle = engine::Random::range(0.0f, glm::two_pi<float>());
        const float radius = engine::Random::range(lo, hi);
        const glm::vec3 p = centre + glm::vec3(std::sin(angle) * radius, 0.0f, std::cos(angle) * radius);
        auto hit = nav.samplePosition(p, 4.0f, pavementAreaMask);
        if (!hit) continue;
        const glm::vec3 at = hit->position;
        const engine::Bounds box(at + glm::vec3(0.0f, kPersonBox.y * 0.5f, 0.0f), kPersonBox);
        bool seen = false;
        for (engine::Camera* cam : engine::Camera::allCameras())
            if (cam->isActiveAndEnabled() && (cam->cullingMask & 1) && cam->canSee(box)) {
                seen = true;
                break;
            }
        if (!seen) return at;
    }
    return std::nullopt;
}

engine::GameObject* TrafficManager::SpawnHuman() {
    const int kind = pickTemplate();
    if (kind < 0) return nullptr;
    const engine::Prefab* prefab = &humanTemplates[static_cast<std::size_t>(kind)];
    if (!engine::Templates::exists(prefab->name)) return nullptr;
    auto at = spawnPoint();
    if (!at) return nullptr;
    const float yaw = engine::Random::range(0.0f, glm::two_pi<float>());
    engine::GameObject* person =
        engine::instantiate(*prefab, *at, glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
    if (!person) return nullptr;
    spawnedTemplates.resize(spawnedHumans.size(), -1);
    spawnedHumans.push_back(person);
    spawnedTemplates.push_back(kind);
    currentHumans += 1;
    return person;
}

} // namespace packages

using packages::TrafficManager;
DT_REGISTER(TrafficManager, engine::Behaviour) {
    DT_FIELDS(c, player, currentHumans, currentVehicles, playerCamera, vehicleCamera, maxHumans,
              humanTemplates, humanWeights, spawnMinRadius, spawnMaxRadius, spawnsPerFrame, spawnAttempts,
              pavementAreaMask, spawnedHumans, spawnedTemplates);
    DT_STATICS(c, manager);
    DT_OPS(c, SpawnHuman);
}
