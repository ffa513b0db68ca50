#pragma once
// When the police come after the player: every kill the mission controller is told of is a crime, and
// crimes raise a wanted level (one police car per level, `killsToLevel` says how many crimes each level
// takes). Police cars spawn out of view on a road lane some way from the player and chase; the level
// cools down once no crime has been reported for `coolDownTime` seconds, or at once when the player is
// farther than `escapeDistance` from every police car, and the cars are then let go: their drivers stop
// and the far removal takes them away.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "packages/streets/StreetNetwork.h"

#include <memory>
#include <optional>
#include <vector>

namespace game {

class PolicePursuit : public engine::Behaviour {
public:
    engine::Prefab policeCar{"PoliceCar"};
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::Camera> view; // the player's camera, which never sees a police car appear
    std::vector<int> killsToLevel{1, 3, 6};
    int maxPolice = 3;
    float spawnMinDistance = 60.0f;
    float spawnMaxDistance = 120.0f;
    float spawnInterval = 3.0f; // seconds between two police cars joining the chase
    int spawnAttempts = 12;     // lane points tried per frame
    float coolDownTime = 45.0f;
    // Well beyond the spawn ring: the quickest way to the player often starts round the block, away from
    // him, and a car that has not yet turned towards him must not end the chase by itself.
    float escapeDistance = 180.0f;

    // --- state ---
    int crimes = 0;
    int wantedLevel = 0;
    float calmTime = 0.0f; // seconds since the last crime
    float spawnTimer = 0.0f;
    std::vector<engine::Ref<engine::GameObject>> policeCars;

    // The lanes the police cars start on.
    std::shared_ptr<const packages::StreetNetwork> network;
    static inline engine::Ref<PolicePursuit> instance;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // A kill (or a wreck) by the player.
    void Crime();
    // The chase is over: the wanted level drops to 0 and the police cars are let go.
    void Release();
    // A lane point out of view, between the spawn distances from the player and facing roughly towards
    // the player; empty when none of this frame's tries found one.
    std::optional<packages::LanePoint> spawnPoint() const;
    engine::GameObject* SpawnPolice();

private:
    int levelFor(int crimeCount) const;
    bool seen(const glm::vec3& point) const;
};

} // namespace game
