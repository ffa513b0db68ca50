#include "packages/vehicles/TrafficManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "packages/streets/TrafficLights.h"
#include "packages/vehicles/TrafficDriver.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace packages {

namespace {
// A person's size, for the camera test: a standing body seen anywhere in view counts as seen.
const glm::vec3 kPersonBox{1.0f, 2.0f, 1.0f};
// A vehicle before its template is made: the largest of the street's, for the checks at its spot.
constexpr float kVehicleLength = 5.2f, kVehicleWidth = 2.1f;
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// Each template's share of a full mix, at least one for any it draws at all, against how many of its
// copies live: only templates still short of their share are drawn, by weight.
int pickByShare(std::size_t n, const std::vector<int>& weights,
                const std::vector<engine::Ref<engine::GameObject>>& spawned, const std::vector<int>& kinds,
                int size) {
    auto weight = [&](std::size_t i) {
        return i < weights.size() ? std::max(weights[i], 0) : (weights.empty() ? 1 : 0);
    };
    int total = 0;
    for (std::size_t i = 0; i < n; ++i)
        total += weight(i);
    if (total <= 0 || n > 64) return -1;
    std::array<int, 64> alive{};
    for (std::size_t i = 0; i < kinds.size() && i < spawned.size(); ++i)
        if (spawned[i] && kinds[i] >= 0 && static_cast<std::size_t>(kinds[i]) < n)
            ++alive[static_cast<std::size_t>(kinds[i])];
    const int full = std::max(size, 1);
    auto shortOf = [&](std::size_t i) {
        const int w = weight(i);
        const int share = std::max(static_cast<int>(std::lround(static_cast<double>(w) * full / total)), 1);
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

// Whether two rectangles on the ground (centre, unit heading, half length along it, half width across)
// overlap, by their separating axes.
bool rectanglesOverlap(const glm::vec3& ca, const glm::vec3& fa, float la, float wa, const glm::vec3& cb,
                       const glm::vec3& fb, float lb, float wb) {
    const glm::vec2 d{cb.x - ca.x, cb.z - ca.z};
    const glm::vec2 axes[4] = {{fa.x, fa.z}, {fa.z, -fa.x}, {fb.x, fb.z}, {fb.z, -fb.x}};
    const glm::vec2 a0{fa.x, fa.z}, a1{fa.z, -fa.x}, b0{fb.x, fb.z}, b1{fb.z, -fb.x};
    for (const glm::vec2& axis : axes) {
        const float ra = la * std::abs(glm::dot(a0, axis)) + wa * std::abs(glm::dot(a1, axis));
        const float rb = lb * std::abs(glm::dot(b0, axis)) + wb * std::abs(glm::dot(b1, axis));
        if (std::abs(glm::dot(d, axis)) > ra + rb) return false;
    }
    return true;
}

bool insideRectangle(const glm::vec3& centre, const glm::vec3& forward, float halfLength, float halfWidth,
                     const glm::vec3& point) {
    const glm::vec2 d{point.x - centre.x, point.z - centre.z};
    return std::abs(d.x * forward.x + d.y * forward.z) <= halfLength &&
           std::abs(d.x * forward.z - d.y * forward.x) <= halfWidth;
}

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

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
    if (player && !humanTemplates.empty())
        for (int i = 0; i < spawnsPerFrame && currentHumans < limit; ++i)
            if (!SpawnHuman()) break;
    updateVehicles();
    updateParked();
}

void TrafficManager::released(engine::GameObject* human) {
    for (std::size_t i = spawnedHumans.size(); i-- > 0;)
        if (spawnedHumans[i].get() == human) forget(i);
}

int TrafficManager::pickTemplate() const {
    return pickByShare(humanTemplates.size(), humanWeights, spawnedHumans, spawnedTemplates, maxHumans);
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

// --- the traffic ---

void TrafficManager::enlist(TrafficDriver* driver) {
    if (std::find(drivers_.begin(), drivers_.end(), driver) != drivers_.end()) return;
    // Room for a full street once: a frame that spawns nothing then never grows the list.
    if (drivers_.capacity() < 128) drivers_.reserve(128);
    drivers_.push_back(driver);
}

void TrafficManager::discharge(TrafficDriver* driver) {
    drivers_.erase(std::remove(drivers_.begin(), drivers_.end(), driver), drivers_.end());
}

TrafficLights* TrafficManager::trafficLights() {
    if (!lights_ && !lightsSearched_) {
        lightsSearched_ = true;
        lights_ = engine::Engine::current().findObjectOfType<TrafficLights>();
    }
    return lights_.get();
}

void TrafficManager::forgetVehicle(std::size_t index) {
    spawnedVehicles.erase(spawnedVehicles.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < spawnedVehicleTemplates.size())
        spawnedVehicleTemplates.erase(spawnedVehicleTemplates.begin() + static_cast<std::ptrdiff_t>(index));
}

void TrafficManager::forgetGoneVehicles() {
    spawnedVehicleTemplates.resize(spawnedVehicles.size(), -1);
    // Far removal lowers the count itself, and its vehicle leaves the list at the end of that frame;
    // any other that is gone (a wreck cleared away) is counted off here.
    if (countedVehicles_ > currentVehicles) farRemoved_ += countedVehicles_ - currentVehicles;
    int gone = 0;
    for (std::size_t i = spawnedVehicles.size(); i-- > 0;)
        if (!spawnedVehicles[i]) {
            forgetVehicle(i);
            if (farRemoved_ > 0)
                --farRemoved_;
            else
                ++gone;
        }
    currentVehicles = std::max(currentVehicles - gone, 0);
    farRemoved_ = std::min(farRemoved_, static_cast<int>(spawnedVehicles.size()));
}

void TrafficManager::updateVehicles() {
    forgetGoneVehicles();
    const int limit = std::max(maxVehicles, 0);
    // Over the limit the traffic's own go, the newest first, but never the one the player drives.
    for (std::size_t i = spawnedVehicles.size();
         i-- > 0 && static_cast<int>(spawnedVehicles.size()) > limit;) {
        engine::GameObject* v = spawnedVehicles[i].get();
        const TrafficDriver* d = v ? v->getComponent<TrafficDriver>() : nullptr;
        if (d && d->vehicleStatus == VehicleStatus::Player) continue;
        engine::destroy(v);
        forgetVehicle(i);
        currentVehicles = std::max(currentVehicles - 1, 0);
    }
    vehicleTimer_ = std::max(vehicleTimer_ - engine::Time::deltaTime(), 0.0f);
    if (player && !vehicleTemplates.empty() && currentVehicles < limit && vehicleTimer_ <= 0.0f) {
        if (SpawnVehicle()) vehicleTimer_ = vehicleSpawnInterval;
    }
    countedVehicles_ = currentVehicles;
}

bool TrafficManager::inView(const glm::vec3& centre, float size) const {
    const engine::Bounds box(centre, glm::vec3(size, 2.5f, size));
    for (engine::Camera* cam : engine::Camera::allCameras())
        if (cam->isActiveAndEnabled() && (cam->cullingMask & 1) && cam->canSee(box)) return true;
    return false;
}

bool TrafficManager::spaceFree(const glm::vec3& centre, const glm::vec3& forward, float length, float width,
                               float ahead) const {
    // The vehicle's own box and the road it will cover in its first seconds, a metre round both.
    const float halfLength = length * 0.5f + ahead * 0.5f + 1.0f, halfWidth = width * 0.5f + 1.0f;
    const glm::vec3 middle = centre + forward * (ahead * 0.5f);
    for (const TrafficDriver* d : drivers_)
        if (rectanglesOverlap(middle, forward, halfLength, halfWidth, d->position(), d->forward(),
                              d->length() * 0.5f, d->width() * 0.5f))
            return false;
    for (const auto& v : spawnedVehicles)
        if (const engine::GameObject* o = v.get())
            if (flatDistance(o->transform().position(), middle) < halfLength + 1.0f &&
                !o->getComponent<TrafficDriver>())
                return false;
    for (const auto& h : spawnedHumans)
        if (const engine::GameObject* o = h.get())
            if (insideRectangle(middle, forward, halfLength, halfWidth, o->transform().position()))
                return false;
    if (player && insideRectangle(middle, forward, halfLength, halfWidth, player->position())) return false;
    // The physics world: straight down onto the road at the middle and both ends, nothing standing in
    // the way (any other body, a prop) and no ground above the lane (a vehicle must never start under it).
    for (float along : {-length * 0.5f, 0.0f, length * 0.5f, length * 0.5f + ahead}) {
        const glm::vec3 at = centre + forward * along;
        auto hit =
            engine::Physics::raycast(at + kUp * 4.0f, -kUp, 6.0f, engine::Physics::kDefaultRaycastLayers,
                                     engine::QueryTriggers::Ignore);
        if (!hit || hit->rigidbody || std::abs(hit->point.y - at.y) > 0.5f) return false;
    }
    return true;
}

bool TrafficManager::passesBy(const glm::vec3& from, const glm::vec3& heading,
                              const glm::vec3& player) const {
    const glm::vec2 to{player.x - from.x, player.z - from.z};
    glm::vec2 ahead{heading.x, heading.z};
    const float length = glm::length(ahead);
    if (length < 1e-4f) return false;
    ahead /= length;
    const float along = glm::dot(to, ahead);
    const float across = std::abs(to.x * ahead.y - to.y * ahead.x);
    return along > 0.0f && across <= vehicleSpawnPassBy;
}

std::optional<LanePoint> TrafficManager::vehicleSpawnPoint() const {
    if (!player || !lights_ || !lights_->network) return std::nullopt;
    const LaneGraph& lanes = lights_->network->lanes;
    if (lanes.size() == 0) return std::nullopt;
    const glm::vec3 centre = player->position();
    const float lo = std::max(vehicleSpawnMinRadius, 0.0f), hi = std::max(vehicleSpawnMaxRadius, lo);
    for (int attempt = 0; attempt < spawnAttempts; ++attempt) {
        const float angle = engine::Random::range(0.0f, glm::two_pi<float>());
        const float radius = engine::Random::range(lo, hi);
        const glm::vec3 p = centre + glm::vec3(std::sin(angle) * radius, 0.0f, std::cos(angle) * radius);
        const LanePoint at = lanes.nearest(p);
        if (!at.valid()) continue;
        const Lane& lane = lanes.lane(at.lane);
        // On a road lane between junctions, clear of both ends: never in the middle of a junction.
        if (lane.kind != LaneKind::Road || at.distance < 6.0f || at.distance > lane.length - 15.0f) continue;
        const float away = flatDistance(at.point, centre);
        if (away < lo || away > hi + 10.0f) continue;
        // The first tries look for a car that will come by: heading for the player, on his street or
        // near it. One sent off the other way would be seen by nobody before its far removal.
        if (attempt < spawnAttempts - 1 && !passesBy(at.point, at.direction, centre)) continue;
        if (inView(at.point + kUp * 1.0f, kVehicleLength)) continue;
        return at;
    }
    return std::nullopt;
}

engine::GameObject* TrafficManager::SpawnVehicle() {
    trafficLights();
    const int kind = pickByShare(vehicleTemplates.size(), vehicleWeights, spawnedVehicles,
                                 spawnedVehicleTemplates, maxVehicles);
    if (kind < 0) return nullptr;
    const engine::Prefab& prefab = vehicleTemplates[static_cast<std::size_t>(kind)];
    if (!engine::Templates::exists(prefab.name)) return nullptr;
    auto at = vehicleSpawnPoint();
    if (!at) return nullptr;
    const float v = lights_->network->lanes.lane(at->lane).speedLimit * std::clamp(spawnFlow, 0.0f, 1.0f);
    // Room to slow down from that speed comfortably, should the road ahead be stopped.
    const float ahead = v * v / (2.0f * 2.5f) + 3.0f;
    if (!spaceFree(at->point, at->direction, kVehicleLength, kVehicleWidth, ahead)) return nullptr;
    const glm::quat facing = glm::angleAxis(std::atan2(at->direction.x, at->direction.z), kUp);
    engine::GameObject* vehicle = engine::instantiate(prefab, at->point, facing);
    if (!vehicle) return nullptr;
    if (auto* body = vehicle->getComponent<engine::Rigidbody>()) body->setVelocity(at->direction * v);
    spawnedVehicleTemplates.resize(spawnedVehicles.size(), -1);
    spawnedVehicles.push_back(vehicle);
    spawnedVehicleTemplates.push_back(kind);
    currentVehicles += 1;
    countedVehicles_ = currentVehicles;
    return vehicle;
}

// --- the parked ---

void TrafficManager::updateParked() {
    for (std::size_t i = parkedVehicles.size(); i-- > 0;) {
        engine::GameObject* v = parkedVehicles[i].get();
        const TrafficDriver* d = v ? v->getComponent<TrafficDriver>() : nullptr;
        // Gone, or taken: the player's car is no longer one of the parked.
        bool drop = !v || (d && d->vehicleStatus != VehicleStatus::EmptyOff);
        const bool over = static_cast<int>(parkedVehicles.size()) > std::max(maxParked, 0);
        if (!drop && player &&
            (over || (flatDistance(v->transform().position(), player->position()) > parkedClearDistance &&
                      !inView(v->transform().position(), kVehicleLength)))) {
            engine::destroy(v);
            drop = true;
        }
        if (drop) parkedVehicles.erase(parkedVehicles.begin() + static_cast<std::ptrdiff_t>(i));
    }
    parkedTimer_ = std::max(parkedTimer_ - engine::Time::deltaTime(), 0.0f);
    if (player && !parkedTemplates.empty() && static_cast<int>(parkedVehicles.size()) < maxParked &&
        parkedTimer_ <= 0.0f) {
        SpawnParked();
        // Tried again a little later whether or not a spot was free: the ring changes as the player goes.
        parkedTimer_ = std::max(vehicleSpawnInterval, 0.25f) * 2.0f;
    }
}

engine::GameObject* TrafficManager::SpawnParked() {
    trafficLights();
    if (!player || parkedTemplates.empty() || !lights_ || !lights_->network) return nullptr;
    const auto& spots = lights_->network->parking;
    if (spots.empty()) return nullptr;
    const glm::vec3 centre = player->position();
    // Few spots, in a few car parks: all of them are looked through, from a random one on.
    const auto first =
        std::min(static_cast<std::size_t>(engine::Random::value() * static_cast<float>(spots.size())),
                 spots.size() - 1);
    for (std::size_t k = 0; k < spots.size(); ++k) {
        const std::size_t pick = (first + k) % spots.size();
        const ParkingSpot& spot = spots[pick];
        const float away = flatDistance(spot.position, centre);
        if (away < parkedMinRadius || away > parkedMaxRadius) continue;
        const glm::quat facing = glm::angleAxis(glm::radians(spot.yaw), kUp);
        const glm::vec3 forward = facing * glm::vec3(0.0f, 0.0f, 1.0f);
        if (inView(spot.position + kUp, kVehicleLength)) continue;
        if (!spaceFree(spot.position, forward, kVehicleLength, kVehicleWidth, 0.0f)) continue;
        const auto which = std::min(
            static_cast<std::size_t>(engine::Random::value() * static_cast<float>(parkedTemplates.size())),
            parkedTemplates.size() - 1);
        if (!engine::Templates::exists(parkedTemplates[which].name)) return nullptr;
        engine::GameObject* vehicle = engine::instantiate(parkedTemplates[which], spot.position, facing);
        if (!vehicle) return nullptr;
        // Parked: nobody in it, and so the getting-in rules read it.
        auto* driver = vehicle->getComponent<TrafficDriver>();
        if (!driver) driver = vehicle->addComponent<TrafficDriver>();
        driver->vehicleStatus = VehicleStatus::EmptyOff;
        parkedVehicles.push_back(vehicle);
        return vehicle;
    }
    return nullptr;
}

} // namespace packages

using packages::TrafficManager;
DT_REGISTER(TrafficManager, engine::Behaviour) {
    DT_FIELDS(c, player, currentHumans, currentVehicles, playerCamera, vehicleCamera, maxHumans,
              humanTemplates, humanWeights, spawnMinRadius, spawnMaxRadius, spawnsPerFrame, spawnAttempts,
              pavementAreaMask, spawnedHumans, spawnedTemplates, maxVehicles, vehicleTemplates,
              vehicleWeights, vehicleSpawnMinRadius, vehicleSpawnMaxRadius, vehicleSpawnPassBy,
              vehicleSpawnInterval, spawnFlow, spawnedVehicles, spawnedVehicleTemplates, maxParked,
              parkedTemplates, parkedMinRadius, parkedMaxRadius, parkedClearDistance, parkedVehicles);
    DT_STATICS(c, manager);
    DT_OPS(c, SpawnHuman, SpawnVehicle, SpawnParked);
}
