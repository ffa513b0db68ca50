#pragma once
// The scene's one traffic manager: how many traffic people and vehicles live, the two cameras that
// take turns (the follow camera on foot, the vehicle camera at the wheel), and the street crowd: people
// spawned out of view on the pavements in a ring round the player, from a designers' mix of templates,
// while fewer than `maxHumans` live. Far removal lowers the count again. The mix holds for the people
// alive, not only for the draws: those who chase the player are never far enough to be removed, so
// drawing their replacements by weight alone would gather every gunman of the afternoon round the player.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "packages/vehicles/PlayerFollowCamera.h"
#include "packages/vehicles/VehicleCamera.h"

#include <optional>
#include <vector>

namespace packages {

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

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // One person of the mix at a free pavement point out of view; null when none was found.
    engine::GameObject* SpawnHuman();
    // A person of the crowd removed far away, already counted off `currentHumans`.
    void released(engine::GameObject* human);
    // A pavement point in the ring round the player that no camera sees.
    std::optional<glm::vec3> spawnPoint() const;

private:
    void forgetGone();
    void forget(std::size_t index);
    int pickTemplate() const;
};

} // namespace packages
