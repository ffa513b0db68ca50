#include "packages/vehicles/TrafficManager.h"

#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/nav/NavMesh.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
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

void TrafficManager::forgetGone() {
    // Those removed far away were counted off by their removal and handed back; any other that is gone
    // (died, and its body cleared) leaves the crowd here.
    const auto before = spawnedHumans.size();
    std::erase_if(spawnedHumans, [](const engine::Ref<engine::GameObject>& h) { return !h; });
    currentHumans = std::max(currentHumans - static_cast<int>(before - spawnedHumans.size()), 0);
}

void TrafficManager::Update() {
    forgetGone();
    const int limit = std::max(maxHumans, 0);
    while (static_cast<int>(spawnedHumans.size()) > limit) {
        engine::destroy(spawnedHumans.back().get());
        spawnedHumans.pop_back();
        currentHumans = std::max(currentHumans - 1, 0);
    }
    if (!player || humanTemplates.empty()) return;
    for (int i = 0; i < spawnsPerFrame && currentHumans < limit; ++i)
        if (!SpawnHuman()) break;
}

void TrafficManager::released(engine::GameObject* human) {
    std::erase_if(spawnedHumans, [&](const engine::Ref<engine::GameObject>& h) { return h.get() == human; });
}

const engine::Prefab* TrafficManager::pickTemplate() const {
    int total = 0;
    for (std::size_t i = 0; i < humanTemplates.size(); ++i)
        total += i < humanWeights.size() ? std::max(humanWeights[i], 0) : (humanWeights.empty() ? 1 : 0);
    if (total <= 0) return nullptr;
    // A float draw: the game's integer dice stay for the game's own rules, which scripts queue.
    int pick = std::min(static_cast<int>(engine::Random::value() * static_cast<float>(total)), total - 1);
    for (std::size_t i = 0; i < humanTemplates.size(); ++i) {
        const int w = i < humanWeights.size() ? std::max(humanWeights[i], 0) : (humanWeights.empty() ? 1 : 0);
        if (pick < w) return &humanTemplates[i];
        pick -= w;
    }
    return nullptr;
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
    const engine::Prefab* prefab = pickTemplate();
    if (!prefab || !engine::Templates::exists(prefab->name)) return nullptr;
    auto at = spawnPoint();
    if (!at) return nullptr;
    const float yaw = engine::Random::range(0.0f, glm::two_pi<float>());
    engine::GameObject* person =
        engine::instantiate(*prefab, *at, glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
    if (!person) return nullptr;
    spawnedHumans.push_back(person);
    currentHumans += 1;
    return person;
}

} // namespace packages

using packages::TrafficManager;
DT_REGISTER(TrafficManager, engine::Behaviour) {
    DT_FIELDS(c, player, currentHumans, currentVehicles, playerCamera, vehicleCamera, maxHumans,
              humanTemplates, humanWeights, spawnMinRadius, spawnMaxRadius, spawnsPerFrame, spawnAttempts,
              pavementAreaMask, spawnedHumans);
    DT_STATICS(c, manager);
    DT_OPS(c, SpawnHuman);
}
