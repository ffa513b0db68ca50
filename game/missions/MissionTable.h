#pragma once
// The twenty missions as data: how each one starts and how its outcome is decided. The mission
// controller reads these rows; nothing else about a level is special-cased in code.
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
};

// When the mission counts as done, against the countdown T.
enum class MissionTest { TimeUp /* T <= 0 */, InTime /* T > 0 */, NotLate /* T >= 0 */ };

struct MissionOutcome {
    MissionTest test;
    MissionCounter needs = MissionCounter::None; // a counter that must also reach `needed`
    int needed = 0;
    int fixedReward = 0; // the amount when no counter pays
    MissionCounter paidPer = MissionCounter::None;
    int rewardPerCount = 0;
    bool hidesCheckpoint = false, hidesCacheItem = false, hidesVehicleMarkers = false,
         hidesTargetText = false;
};

// Rows for levels 1 to 20; nullptr outside them.
const MissionStart* missionStart(int level);
const MissionOutcome* missionOutcome(int level);

constexpr int kLevelCount = 20;

} // namespace game
