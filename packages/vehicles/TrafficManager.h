#pragma once
// The scene's one traffic manager: how many traffic people and vehicles live, the two cameras that
// take turns (the follow camera on foot, the vehicle camera at the wheel), and the street crowd: people
// spawned out of view on the pavements in a ring round the player, from a designers' mix of templates,
// while fewer than `maxHumans` live. Far removal lowers the count again. The mix holds for the people
// alive, not only for the draws: those who chase the player are never far enough to be removed, so
// drawing their replacements by weight alone would gather every gunman of the afternoon round the player.
//
// The vehicle half works the same way: while fewer than `maxVehicles` live, a vehicle of the mix is put
// on a road lane in the ring round the player, out of every camera's view, facing along the lane and
// rolling at about the lane's flow, on a stretch of road that nothing stands on, most of them heading
// past the player; at most one each `vehicleSpawnInterval`. Far removal (a DestroyFarObject with `vehicle`
// set) lowers `currentVehicles`. A few parked vehicles stand at the city's parking spots round the player
// besides, not counted as traffic: the manager moves them on (removes far, unseen ones and parks others
// nearer) as the player goes, and forgets one the player has taken.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "packages/streets/LaneGraph.h"
#include "packages/vehicles/PlayerFollowCamera.h"
#include "packages/vehicles/VehicleCamera.h"

#include <optional>
#include <vector>

namespace packages {

class TrafficDriver;
class TrafficLights;

class TrafficManager : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> player;
    int currentHumans = 0;
    int currentVehicles = 0;
    engine::Ref<PlayerFollowCamera> playerCamera;
    engine::Ref<VehicleCamera> vehicleCamera;
    static inline engine::Ref<TrafficManager> manager;

    // The crowd. 0 switches it off (and its own people over the limit go on the next frame).
    int maxHumans = 0;
    std::vector<engine::Prefab> humanTemplates;
    std::vector<int> humanWeights; // one per template; a missing or negative weight counts as 0
    float spawnMinRadius = 45.0f;
    float spawnMaxRadius = 110.0f;
    int spawnsPerFrame = 2;
    int spawnAttempts = 6; // ring points tried per spawn before giving up for the frame
    int pavementAreaMask = 1;
    std::vector<engine::Ref<engine::GameObject>> spawnedHumans;
    // Which template each of `spawnedHumans` came from, index for index.
    std::vector<int> spawnedTemplates;

    // The traffic. 0 switches it off (and its own vehicles over the limit go on the next frame).
    int maxVehicles = 0;
    std::vector<engine::Prefab> vehicleTemplates;
    std::vector<int> vehicleWeights;
    float vehicleSpawnMinRadius = 38.0f;
    float vehicleSpawnMaxRadius = 100.0f;
    // Most tries put a new vehicle where its lane heads for the player and passes within this many
    // metres of him, so the street he stands in sees its traffic come by; the last try takes any lane.
    float vehicleSpawnPassBy = 35.0f;
    float vehicleSpawnInterval = 0.25f; // seconds of game time between two vehicles
    float spawnFlow = 0.7f;             // a new vehicle's speed, as a share of its lane's limit
    std::vector<engine::Ref<engine::GameObject>> spawnedVehicles;
    std::vector<int> spawnedVehicleTemplates;

    // Parked vehicles at the parking spots round the player.
    int maxParked = 0;
    std::vector<engine::Prefab> parkedTemplates;
    float parkedMinRadius = 35.0f;
    float parkedMaxRadius = 120.0f;
    float parkedClearDistance = 170.0f;
    std::vector<engine::Ref<engine::GameObject>> parkedVehicles;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // One person of the mix at a free pavement point out of view; null when none was found.
    engine::GameObject* SpawnHuman();
    // A person of the crowd removed far away, already counted off `currentHumans`.
    void released(engine::GameObject* human);
    // A pavement point in the ring round the player that no camera sees.
    std::optional<glm::vec3> spawnPoint() const;

    // One vehicle of the mix on a free lane point out of view; null when none was found.
    engine::GameObject* SpawnVehicle();
    // One parked vehicle at a free parking spot out of view; null when none was found.
    engine::GameObject* SpawnParked();
    // A road lane point in the ring round the player that no camera sees and nothing stands on.
    std::optional<LanePoint> vehicleSpawnPoint() const;
    // Whether a vehicle `length` long and `width` wide, standing at `centre` (on the ground) facing
    // `forward`, with `ahead` metres clear before it, is free of the live vehicles and people and
    // stands on open ground no lower than the road.
    bool spaceFree(const glm::vec3& centre, const glm::vec3& forward, float length, float width,
                   float ahead) const;
    bool inView(const glm::vec3& centre, float size) const;
    // Whether a vehicle at `from` going along `heading` drives towards `player` and passes within
    // vehicleSpawnPassBy of him, were it to go straight on.
    bool passesBy(const glm::vec3& from, const glm::vec3& heading, const glm::vec3& player) const;

    // Every traffic driver in the scene, the traffic's and the parked ones: who the drivers look out for.
    const std::vector<TrafficDriver*>& drivers() const { return drivers_; }
    void enlist(TrafficDriver* driver);
    void discharge(TrafficDriver* driver);
    // The city's lights (and through them its lanes); null in a scene without streets.
    TrafficLights* trafficLights();

private:
    void forgetGone();
    void forget(std::size_t index);
    int pickTemplate() const;
    void updateVehicles();
    void forgetGoneVehicles();
    void forgetVehicle(std::size_t index);
    void updateParked();

    std::vector<TrafficDriver*> drivers_;
    engine::Ref<TrafficLights> lights_;
    bool lightsSearched_ = false;
    // `currentVehicles` as this manager left it: what far removal took off since is counted here
    // until the removed vehicles leave the list.
    int countedVehicles_ = 0;
    int farRemoved_ = 0;
    float vehicleTimer_ = 0.0f;
    float parkedTimer_ = 0.0f;
};

} // namespace packages
