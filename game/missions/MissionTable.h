#pragma once
// The twenty missions as data: when each one is offered at random, how it starts, which kills count
// and how its outcome is decided. Everything the mission controller does differently from one level
// to another comes from these rows. What another subsystem does differently in a level stays with
// that subsystem, being its own rule and not the controller's: the loadout's machine gun aims at
// vehicles in level 13.
#include <glm/vec3.hpp>

#include <optional>
#include <string_view>

namespace game {

// The counter a mission's progress label shows.
enum class MissionCounter { None, Kills, MoneyEarned, Kilometres, BulletsEarned, Smashes };

enum class MissionVehicle { None, Level2Car, Level4Car, Level11Bike };

struct MissionStart {
    bool delayed;          // finished by FadeIN a second later, under the fade
    float timeLimit;       // seconds
    int contentEntry = -1; // entry of level_CheckpointTemplates to create, or -1
    bool markers = false;  // show checkVehicleMiniMap
    MissionVehicle vehicle = MissionVehicle::None;
    std::optional<glm::vec3> playerPosition;
    std::optional<glm::vec3> playerRotation; // local rotation angles, degrees
    bool rotationBeforePosition = false;
    int pistolDamage = 0; // the pistol's shot damage from now on, 0 unchanged
    int akDamage = 0;     // the AK-47's, the same
    MissionCounter label = MissionCounter::None;
    std::string_view labelSuffix = {};
    // Chosen at random only when this weapon is bought (its purchase key), else `randomElse` instead.
    std::string_view randomNeeds = {};
    int randomElse = 0;
};

// Which reported kills the level counts (deadEnemyCount). A level whose label shows kills rewrites it
// on every counted kill.
enum class KillsCount { Never, Always, WithGun, InVehicle };

struct MissionKills {
    KillsCount counts = KillsCount::Never;
    int gun = 0;        // WithGun: the weapon index that must be in hand
    int completeAt = 0; // the count that calls for the outcome; 0: kills never do
};

// When the mission counts as done, against the countdown T.
enum class MissionTest { TimeUp /* T <= 0 */, InTime /* T > 0 */, NotLate /* T >= 0 */ };

struct MissionOutcome {
    MissionTest test;
    // A counter that must also reach `needed`. A level that needs money earned rewrites its label on
    // every call in time, and hides it first on success.
    MissionCounter needs = MissionCounter::None;
    int needed = 0;
    int fixedReward = 0; // the amount when no counter pays
    MissionCounter paidPer = MissionCounter::None;
    int rewardPerCount = 0;
    bool hidesCheckpoint = false, hidesCacheItem = false, hidesVehicleMarkers = false,
         hidesTargetText = false;
};

// Rows for levels 1 to 20; nullptr outside them.
const MissionStart* missionStart(int level);
const MissionKills* missionKills(int level);
const MissionOutcome* missionOutcome(int level);

constexpr int kLevelCount = 20;

} // namespace game
