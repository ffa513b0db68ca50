#include "game/vehicles/PolicePursuit.h"

#include "engine/core/Bounds.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/vehicles/ChasePolice.h"
#include "game/vehicles/DestroyFarObject.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/TrafficManager.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {
// Room a police car needs where it appears, and how high its body reaches, in metres.
constexpr float kClearRadius = 3.0f;
constexpr float kFarRemovalMargin = 20.0f; // a chasing car outlasts the escape by this much
constexpr glm::vec3 kCarSize{2.2f, 1.8f, 5.0f};

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}
} // namespace

void PolicePursuit::Awake() {
    instance = this;
}

void PolicePursuit::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

int PolicePursuit::levelFor(int crimeCount) const {
    int level = 0;
    for (int needed : killsToLevel)
        if (crimeCount >= needed) ++level;
    return std::min(level, std::max(maxPolice, 0));
}

void PolicePursuit::Crime() {
    crimes = crimes == std::numeric_limits<int>::max() ? crimes : crimes + 1;
    calmTime = 0.0f;
    const int level = levelFor(crimes);
    // A new level sends its car at once; the interval only spaces cars that are owed together.
    if (level > wantedLevel) spawnTimer = 0.0f;
    wantedLevel = std::max(wantedLevel, level);
}

void PolicePursuit::Release() {
    for (auto& ref : policeCars) {
        engine::GameObject* car = ref.get();
        if (!car) continue;
        // Nobody drives it any more: the controller's brakes hold it, the lights and the siren go off
        // with the driver, and the far removal takes it once the player has left it behind.
        if (auto* chase = car->getComponent<ChasePolice>()) chase->setEnabled(false);
        if (auto* controller = car->getComponent<packages::CarController>()) controller->setEnabled(false);
        if (auto* far = car->getComponent<DestroyFarObject>())
            far->clearDistance = DestroyFarObject::kClearDistance;
    }
    policeCars.clear();
    crimes = 0;
    wantedLevel = 0;
    calmTime = 0.0f;
    spawnTimer = 0.0f;
}

bool PolicePursuit::seen(const glm::vec3& point) const {
    const engine::Camera* camera = view.get();
    if (!camera || !camera->isActiveAndEnabled()) return false;
    return camera->canSee(engine::Bounds(point + glm::vec3(0.0f, kCarSize.y * 0.5f, 0.0f), kCarSize));
}

std::optional<packages::LanePoint> PolicePursuit::spawnPoint() const {
    const engine::Transform* target = player.get();
    if (!network || !target || network->lanes.size() == 0) return std::nullopt;
    const packages::LaneGraph& lanes = network->lanes;
    const glm::vec3 at = target->position();
    const packages::LanePoint goal = lanes.nearest(at);
    if (!goal.valid()) return std::nullopt;
    for (int attempt = 0; attempt < spawnAttempts; ++attempt) {
        // A point of the ring round the player, and of the lanes nearest to it the one whose way to the
        // player is the quicker (a car that must first turn round seldom gets there).
        const float angle = engine::Random::range(0.0f, 6.2831853f);
        const float radius = engine::Random::range(spawnMinDistance, spawnMaxDistance);
        const glm::vec3 ring = at + glm::vec3(std::sin(angle), 0.0f, std::cos(angle)) * radius;
        const glm::vec3 towards = glm::normalize(glm::vec3(at.x - ring.x, 0.0f, at.z - ring.z));
        packages::LanePoint p;
        float quickest = std::numeric_limits<float>::infinity();
        for (const float way : {1.0f, -1.0f}) {
            const packages::LanePoint q = lanes.nearestFacing(ring, towards * way, 0.0f);
            if (!q.valid() || lanes.lane(q.lane).kind != packages::LaneKind::Road) continue;
            const float d = flatDistance(q.point, at);
            if (d < spawnMinDistance || d > spawnMaxDistance) continue;
            const std::vector<int> route = lanes.route(q, goal);
            if (route.empty()) continue;
            const float time = lanes.routeTime(route, q, goal);
            if (time < quickest) {
                quickest = time;
                p = q;
            }
        }
        if (!p.valid()) continue;
        if (seen(p.point)) continue;
        bool blocked = false;
        for (engine::Collider* c :
             engine::Physics::overlapSphere(p.point + glm::vec3(0.0f, 1.0f, 0.0f), kClearRadius,
                                            engine::Physics::kAllLayers, engine::QueryTriggers::Ignore))
            // The ground it stands on is static; anything with a body (a car, a person) is in the way.
            if (c->attachedRigidbody()) blocked = true;
        if (blocked) continue;
        return p;
    }
    return std::nullopt;
}

engine::GameObject* PolicePursuit::SpawnPolice() {
    const std::optional<packages::LanePoint> p = spawnPoint();
    if (!p || !policeCar) return nullptr;
    const float yaw = std::atan2(p->direction.x, p->direction.z);
    engine::GameObject* car =
        engine::instantiate(policeCar, p->point, glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
    if (!car) return nullptr;
    if (auto* chase = car->getComponent<ChasePolice>()) {
        if (player) chase->targetChase = player;
        chase->network = network;
    }
    // A chasing car is the pursuit's to let go, not the street's: the far removal would otherwise take
    // it while its way round the block leads it away, before the player has escaped anything.
    if (auto* far = car->getComponent<DestroyFarObject>())
        far->clearDistance = std::max(far->clearDistance, escapeDistance + kFarRemovalMargin);
    policeCars.emplace_back(car);
    // Counted with the street's vehicles, as the far removal counts it off when it goes.
    if (packages::TrafficManager* traffic = packages::TrafficManager::manager.get())
        traffic->currentVehicles += 1;
    return car;
}

void PolicePursuit::Update() {
    std::erase_if(policeCars, [](const engine::Ref<engine::GameObject>& car) { return !car; });
    if (wantedLevel <= 0) return;
    calmTime += engine::Time::deltaTime();
    if (calmTime >= coolDownTime) {
        Release();
        return;
    }
    if (const engine::Transform* target = player.get(); target && !policeCars.empty()) {
        bool near = false;
        for (const auto& car : policeCars)
            near = near || flatDistance(car->transform().position(), target->position()) <= escapeDistance;
        if (!near) {
            Release();
            return;
        }
    }
    spawnTimer -= engine::Time::deltaTime();
    if (static_cast<int>(policeCars.size()) < wantedLevel && spawnTimer <= 0.0f && SpawnPolice())
        spawnTimer = spawnInterval;
}

} // namespace game

using game::PolicePursuit;
DT_REGISTER(PolicePursuit, engine::Behaviour) {
    DT_FIELDS(c, policeCar, player, view, killsToLevel, maxPolice, spawnMinDistance, spawnMaxDistance,
              spawnInterval, spawnAttempts, coolDownTime, escapeDistance);
    DT_READ_ONLY(c, crimes, wantedLevel, calmTime, spawnTimer);
    DT_FIELDS(c, policeCars);
    DT_OPS(c, Crime, Release, SpawnPolice);
    DT_STATICS(c, instance);
}
