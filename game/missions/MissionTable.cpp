/*
 * Holds the fixed data of the missions in three parallel tables, for how a level starts, how its
 * kills count and how it is judged and paid, each read through its own lookup function. A row
 * belongs to a level by position alone, as the numbers beside the rows are just comments, so
 * inserting or moving a row shifts the levels after it. Fields a row leaves out keep their
 * struct's defaults. Some numbers appear in several tables with nothing tying them together: level
 * 8 has "/150 $" in its label and 150 in needed, and both must change together.
 */
#include "game/missions/MissionTable.h"

#include <array>

namespace game {
namespace {

using C = MissionCounter;
using V = MissionVehicle;

// One row per level reads as the table it is.
// clang-format off
const std::array<MissionStart, kLevelCount> kStarts = {{
    /* 1 */  {.delayed = false, .timeLimit = 150},
    /* 2 */  {.delayed = true, .timeLimit = 160, .contentEntry = 0, .vehicle = V::Level2Car, .playerPosition = glm::vec3(360.6444f, -91.16698f, 137.0129f), .playerRotation = glm::vec3(0, -140, 0)},
    /* 3 */  {.delayed = false, .timeLimit = 220, .markers = true},
    /* 4 */  {.delayed = true, .timeLimit = 90, .vehicle = V::Level4Car, .playerPosition = glm::vec3(-61.412f, -96.308f, -388.539f), .playerRotation = glm::vec3(0, 330, 0)},
    /* 5 */  {.delayed = false, .timeLimit = 210, .markers = true},
    /* 6 */  {.delayed = true, .timeLimit = 120, .contentEntry = 4, .playerPosition = glm::vec3(272.77f, -91.099f, 115.27f), .pistolDamage = 25},
    /* 7 */  {.delayed = false, .timeLimit = 120, .contentEntry = 6, .label = C::Kills, .labelSuffix = "/10"},
    /* 8 */  {.delayed = false, .timeLimit = 120, .label = C::MoneyEarned, .labelSuffix = "/150 $"},
    /* 9 */  {.delayed = true, .timeLimit = 180, .contentEntry = 5, .playerPosition = glm::vec3(-75.82f, -99.993f, -23.45f), .playerRotation = glm::vec3(0, 0, 0), .rotationBeforePosition = true, .pistolDamage = 25, .akDamage = 10},
    /* 10 */ {.delayed = false, .timeLimit = 200, .markers = true, .label = C::Kills, .labelSuffix = "/20"},
    /* 11 */ {.delayed = false, .timeLimit = 240, .contentEntry = 8, .markers = true, .vehicle = V::Level11Bike},
    /* 12 */ {.delayed = false, .timeLimit = 180, .contentEntry = 10, .label = C::Kills, .labelSuffix = "/20"},
    /* 13 */ {.delayed = false, .timeLimit = 300, .label = C::Kills, .labelSuffix = "/10", .randomNeeds = "SINGLE_MACHINEGUN_PURCHASE", .randomElse = 14},
    /* 14 */ {.delayed = true, .timeLimit = 140, .contentEntry = 11, .playerPosition = glm::vec3(9.1f, -98.465f, -114.98f), .playerRotation = glm::vec3(0, 0, 0), .rotationBeforePosition = true, .label = C::MoneyEarned, .labelSuffix = "/300 $"},
    /* 15 */ {.delayed = false, .timeLimit = 240, .label = C::Kills, .labelSuffix = "/10", .randomNeeds = "AK_47_PURCHASE", .randomElse = 16},
    /* 16 */ {.delayed = false, .timeLimit = 240, .contentEntry = 12},
    /* 17 */ {.delayed = false, .timeLimit = 360, .label = C::Kilometres, .labelSuffix = "/5.00 KM"},
    /* 18 */ {.delayed = false, .timeLimit = 200, .label = C::BulletsEarned, .labelSuffix = "/200"},
    /* 19 */ {.delayed = false, .timeLimit = 300, .markers = true, .label = C::Kills, .labelSuffix = "/30"},
    /* 20 */ {.delayed = false, .timeLimit = 420, .markers = true, .label = C::Kills, .labelSuffix = "/20"},
}};
// clang-format on

using K = KillsCount;
// One row per level reads as the table it is.
// clang-format off
const std::array<MissionKills, kLevelCount> kKills = {{
    /* 1 */  {.counts = K::Always},
    /* 2 */  {},
    /* 3 */  {},
    /* 4 */  {},
    /* 5 */  {},
    /* 6 */  {},
    /* 7 */  {.counts = K::WithGun, .gun = 3, .completeAt = 10},
    /* 8 */  {},
    /* 9 */  {},
    /* 10 */ {.counts = K::InVehicle, .completeAt = 20},
    /* 11 */ {},
    /* 12 */ {.counts = K::WithGun, .gun = 4, .completeAt = 20},
    /* 13 */ {.counts = K::WithGun, .gun = 4, .completeAt = 10},
    /* 14 */ {},
    /* 15 */ {.counts = K::WithGun, .gun = 3, .completeAt = 10},
    /* 16 */ {.counts = K::Always, .completeAt = 11},
    /* 17 */ {},
    /* 18 */ {},
    /* 19 */ {},
    /* 20 */ {.counts = K::WithGun, .gun = 2, .completeAt = 20},
}};
// clang-format on

using T = MissionTest;
// One row per level reads as the table it is.
// clang-format off
const std::array<MissionOutcome, kLevelCount> kOutcomes = {{
    /* 1 */  {.test = T::TimeUp, .paidPer = C::Kills, .rewardPerCount = 100},
    /* 2 */  {.test = T::InTime, .fixedReward = 1000, .hidesCheckpoint = true, .hidesCacheItem = true},
    /* 3 */  {.test = T::InTime, .fixedReward = 1500, .hidesCheckpoint = true, .hidesCacheItem = true},
    /* 4 */  {.test = T::InTime, .fixedReward = 1200, .hidesCheckpoint = true, .hidesCacheItem = true},
    /* 5 */  {.test = T::InTime, .fixedReward = 1400, .hidesCheckpoint = true, .hidesCacheItem = true, .hidesVehicleMarkers = true},
    /* 6 */  {.test = T::TimeUp, .fixedReward = 1600, .hidesCheckpoint = true},
    /* 7 */  {.test = T::NotLate, .paidPer = C::Kills, .rewardPerCount = 150, .hidesCheckpoint = true, .hidesTargetText = true},
    /* 8 */  {.test = T::NotLate, .needs = C::MoneyEarned, .needed = 150, .fixedReward = 2000, .hidesTargetText = true},
    /* 9 */  {.test = T::NotLate, .fixedReward = 3000, .hidesCheckpoint = true},
    /* 10 */ {.test = T::NotLate, .needs = C::Kills, .needed = 20, .paidPer = C::Kills, .rewardPerCount = 150, .hidesTargetText = true},
    /* 11 */ {.test = T::TimeUp, .fixedReward = 2500, .hidesCheckpoint = true},
    /* 12 */ {.test = T::NotLate, .paidPer = C::Kills, .rewardPerCount = 150, .hidesCheckpoint = true, .hidesTargetText = true},
    /* 13 */ {.test = T::NotLate, .paidPer = C::Kills, .rewardPerCount = 150, .hidesCheckpoint = true, .hidesTargetText = true},
    /* 14 */ {.test = T::NotLate, .needs = C::MoneyEarned, .needed = 300, .fixedReward = 3500, .hidesTargetText = true},
    /* 15 */ {.test = T::NotLate, .paidPer = C::Kills, .rewardPerCount = 200, .hidesCheckpoint = true, .hidesTargetText = true},
    /* 16 */ {.test = T::NotLate, .paidPer = C::Kills, .rewardPerCount = 200, .hidesCheckpoint = true, .hidesTargetText = true},
    /* 17 */ {.test = T::NotLate, .paidPer = C::Kills, .rewardPerCount = 200, .hidesCheckpoint = true, .hidesTargetText = true},
    /* 18 */ {.test = T::NotLate, .paidPer = C::BulletsEarned, .rewardPerCount = 100, .hidesTargetText = true},
    /* 19 */ {.test = T::NotLate, .paidPer = C::Smashes, .rewardPerCount = 300, .hidesTargetText = true},
    /* 20 */ {.test = T::NotLate, .paidPer = C::Kills, .rewardPerCount = 250, .hidesTargetText = true},
}};
// clang-format on

} // namespace

// Levels count from 1 and the array from 0, so level 6 reads index 5, the delayed start with a
// time limit of 120. Level 0, a negative level or one above kLevelCount gives nullptr, which
// callers must check for. The range test has to come before the cast, because a negative number
// turned into size_t becomes a huge index. The row is constant static data: callers may keep the
// pointer but must not delete it.
const MissionStart* missionStart(int level) {
    return level >= 1 && level <= kLevelCount ? &kStarts[static_cast<std::size_t>(level - 1)] : nullptr;
}

// A non-null result does not mean that kills matter on the level: level 5, for one, returns an
// empty row holding just the defaults. Level 12 returns a row that asks for gun 4 and completes at
// 20, while level 1 counts kills but sets no completeAt. Null is returned only for a level outside
// the table.
const MissionKills* missionKills(int level) {
    return level >= 1 && level <= kLevelCount ? &kKills[static_cast<std::size_t>(level - 1)] : nullptr;
}

// Each row pays in one of two ways, a fixedReward or a rewardPerCount for the counter in paidPer.
// Level 8 has a fixed 2000 and needs 150 of MoneyEarned, while level 7 has 150 per kill and no
// needs entry. Only levels 8, 10 and 14 set needs, so on the others that field holds its default.
// Out-of-range levels give nullptr, as in the other two lookups.
const MissionOutcome* missionOutcome(int level) {
    return level >= 1 && level <= kLevelCount ? &kOutcomes[static_cast<std::size_t>(level - 1)] : nullptr;
}

} // namespace game
