// The twenty missions: the rules their rows keep, a few rows as the rules state them, and the mission
// controller doing what each row says: how each level starts, what ends it, what it pays and hides.
#include "MissionWorld.h"

#include "game/missions/MissionTable.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

using engine::Prefs;
using engine::Random;
using engine::Time;
using missiontest::MissionWorld;
using missiontest::PlatformAndStore;

namespace {

// Being nonzero, it lets the expected total of 500 plus the reward tell adding to the purse from
// overwriting it.
constexpr int kStartMoney = 500;

// A world offering `level`, the player placed on spawn pose 1, first frame run.
struct LevelWorld {
    // Members are built in this order and torn down in reverse, so the platform exists before the
    // constructor body writes preferences and outlives the world that uses them.
    PlatformAndStore platform;
    std::unique_ptr<MissionWorld> world;
    explicit LevelWorld(int level) {
        Prefs::setInt("Mission", level);
        Prefs::setInt("Total_Money", kStartMoney);
        // The queued answer is for a draw from 0 to kSpawnPoses - 1 and picks pose 1. It and the
        // preferences must be in place before the world is made and its first frame runs, since
        // the tests compare against spawnPositionOf(1).
        Random::queueNext(0, missiontest::kSpawnPoses - 1, 1);
        world = std::make_unique<MissionWorld>();
        world->frame();
    }
    // Lets a test write world->ui for the controller, while *world.world gives the MissionWorld
    // reference the helpers below take.
    MissionWorld* operator->() { return world.get(); }
};

// Turns Euler angles into a quaternion through the engine's own transform, so the expected value
// follows the same axis order as the player's rotation. The probe object is destroyed again, and
// the caller needs a live world.
glm::quat rotationOf(const glm::vec3& localEuler) {
    engine::GameObject* probe = engine::GameObject::create("RotationProbe");
    probe->transform().setLocalEulerAngles(localEuler);
    const glm::quat q = probe->transform().localRotation();
    engine::destroy(*probe);
    return q;
}

using game::KillsCount;
using game::MissionCounter;
using game::MissionTest;
using game::MissionVehicle;

// The lookup's result is dereferenced unchecked here and in the two helpers below, so the level
// must be one that has a row.
const game::MissionStart& startOf(int level) {
    return *game::missionStart(level);
}
const game::MissionKills& killsOf(int level) {
    return *game::missionKills(level);
}
const game::MissionOutcome& outcomeOf(int level) {
    return *game::missionOutcome(level);
}

// Levels count from 1 and the last one is included. The list also feeds the parameterised suites,
// so each level becomes a test case of its own.
std::vector<int> allLevels() {
    std::vector<int> levels;
    for (int level = 1; level <= game::kLevelCount; ++level)
        levels.push_back(level);
    return levels;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name and needs each to be
// unique; level 7 gives "Level7".
std::string levelName(const testing::TestParamInfo<int>& info) {
    return "Level" + std::to_string(info.param);
}

// Null means that the level spawns no mission vehicle, and the set-up test relies on that when it
// counts instances.
const char* templateOf(MissionVehicle v) {
    switch (v) {
    case MissionVehicle::Level2Car:
        return missiontest::kLevel2Car;
    case MissionVehicle::Level4Car:
        return missiontest::kLevel4Car;
    case MissionVehicle::Level11Bike:
        return missiontest::kLevel11Bike;
    case MissionVehicle::None:
        break;
    }
    return nullptr;
}

// The number a progress label counts up to: "/150 $" -> 150, "/5.00 KM" -> 5.
double labelTarget(std::string_view suffix) {
    // Dropping the first character removes the slash, and stod stops reading at the space before a
    // unit. An empty suffix would make substr throw, so rows without a label have to be skipped
    // before this is called.
    return std::stod(std::string(suffix.substr(1)));
}

// ---------------------------------------------------------------------------------------------------
// The rules the rows must keep. Each can fail on a wrong entry without repeating the table.

TEST(MissionRules, LevelsStartedUnderTheFadeAreExactlyThoseThatMoveThePlayer) {
    // The optional fields form a chain: a rotation needs a position, and an order between the two
    // needs a rotation. The delayed flag must match the position both ways, because the player is
    // moved while the screen is dark.
    std::vector<int> delayed;
    for (int level : allLevels()) {
        const auto& row = startOf(level);
        EXPECT_EQ(row.delayed, row.playerPosition.has_value()) << "level " << level;
        if (row.playerRotation) {
            EXPECT_TRUE(row.playerPosition) << "level " << level;
        }
        if (row.rotationBeforePosition) {
            EXPECT_TRUE(row.playerRotation) << "level " << level;
        }
        EXPECT_GT(row.timeLimit, 0.0f) << "level " << level;
        if (row.delayed) delayed.push_back(level);
    }
    // The checks in the loop would also hold for another consistent set of levels, so the list
    // fixes which ones they are.
    EXPECT_EQ(delayed, (std::vector<int>{2, 4, 6, 9, 14})) << "FadeIN finishes these";
}

TEST(MissionRules, AMissionVehicleIsSpawnedOnlyInTheLevelItIsNamedFor) {
    const std::pair<MissionVehicle, int> named[] = {
        {MissionVehicle::Level2Car, 2}, {MissionVehicle::Level4Car, 4}, {MissionVehicle::Level11Bike, 11}};
    // Levels missing from the list expect None, so the check fails both for a vehicle in the wrong
    // level and for one left out.
    for (int level : allLevels()) {
        MissionVehicle expected = MissionVehicle::None;
        for (const auto& [vehicle, at] : named)
            if (at == level) expected = vehicle;
        EXPECT_EQ(startOf(level).vehicle, expected) << "level " << level;
    }
}

TEST(MissionRules, EveryContentEntryBelongsToOneLevel) {
    // The vehicle hooks create the routes of levels 3, 4, 5 and 9 and level 11's second content.
    std::map<int, int> owner = {{1, 3}, {2, 4}, {3, 5}, {7, 9}, {9, 11}};
    for (int level : allLevels()) {
        const int entry = startOf(level).contentEntry;
        if (entry < 0) continue;
        EXPECT_LE(entry, 12) << "level " << level;
        // The map starts with the entries made by the hooks, and emplace refuses a key already
        // there. So a clash between two rows fails, and so does a row that takes a hook's entry.
        EXPECT_TRUE(owner.emplace(entry, level).second)
            << "level " << level << " reuses entry " << entry << " of level " << owner[entry];
    }
    // Entries are distinct and lie between 0 and 12, so thirteen owners leave no gap. Five come
    // from the hooks, which leaves eight for the rows.
    EXPECT_EQ(owner.size(), 13u) << "entries 0 to 12 are all used";
}

// A damage of 0 in a row means that the weapon keeps its usual value, not that its shots do no
// harm.
TEST(MissionRules, OnlyTheFadePlacedLevelsSixAndNineChangeTheShotDamage) {
    for (int level : allLevels()) {
        const auto& row = startOf(level);
        EXPECT_EQ(row.pistolDamage, level == 6 || level == 9 ? 25 : 0) << "level " << level;
        EXPECT_EQ(row.akDamage, level == 9 ? 10 : 0) << "level " << level;
    }
}

TEST(MissionRules, ALabelCountsUpToTheLevelsOwnTarget) {
    for (int level : allLevels()) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto& start = startOf(level);
        const auto& kills = killsOf(level);
        const auto& outcome = outcomeOf(level);
        // A label and its suffix are present together or absent together. These asserts come
        // before the target is parsed, which needs a suffix with a leading slash.
        ASSERT_EQ(start.label == MissionCounter::None, start.labelSuffix.empty());
        if (start.label == MissionCounter::None) continue;
        ASSERT_EQ(start.labelSuffix.substr(0, 1), "/");
        const double target = labelTarget(start.labelSuffix);
        EXPECT_EQ(start.labelSuffix.ends_with(" $"), start.label == MissionCounter::MoneyEarned);
        EXPECT_EQ(start.labelSuffix.ends_with(" KM"), start.label == MissionCounter::Kilometres);
        // The same target can stand in three places: the label, the outcome's needed count and the
        // kill count that completes the level. Level 10 has 20 in each; changing just one would
        // show the player a goal that the controller does not use.
        if (outcome.needs != MissionCounter::None) {
            EXPECT_EQ(outcome.needs, start.label);
            EXPECT_EQ(target, outcome.needed);
        }
        if (kills.completeAt) {
            EXPECT_EQ(start.label, MissionCounter::Kills);
            EXPECT_EQ(target, kills.completeAt);
        }
        // A label is the player's progress: success takes it away.
        EXPECT_TRUE(outcome.hidesTargetText);
    }
    // Targets reached outside the controller, as the distance, pickup and run-over hooks state them.
    EXPECT_EQ(startOf(17).labelSuffix, "/5.00 KM");
    EXPECT_EQ(startOf(18).labelSuffix, "/200");
    EXPECT_EQ(startOf(19).labelSuffix, "/30");
}

TEST(MissionRules, KillsCountWithAFirearmAndALevelCountingThemShowsThemUnlessItHasNoLabel) {
    for (int level : allLevels()) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto& kills = killsOf(level);
        // The gun field has a meaning only when kills count with one weapon, and then it is 2, 3
        // or 4. In the other modes it must stay 0, so a leftover number cannot pass for a rule.
        if (kills.counts == KillsCount::WithGun) {
            EXPECT_GE(kills.gun, 2);
            EXPECT_LE(kills.gun, 4);
        } else {
            EXPECT_EQ(kills.gun, 0);
        }
        // A level that never counts kills could never reach a kill target, so it must not have
        // one.
        if (kills.counts == KillsCount::Never) {
            EXPECT_EQ(kills.completeAt, 0);
        }
        if (kills.counts == KillsCount::WithGun || kills.counts == KillsCount::InVehicle) {
            EXPECT_EQ(startOf(level).label, MissionCounter::Kills);
        }
        // A level paid per kill counts them, or pays nothing (the drive of level 17 counts none).
        if (outcomeOf(level).paidPer == MissionCounter::Kills && kills.counts == KillsCount::Never) {
            EXPECT_EQ(level, 17);
        }
    }
}

TEST(MissionRules, ALevelNeedingABoughtWeaponGivesWayToTheNextLevelWhichNeedsNone) {
    for (int level : allLevels()) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto& row = startOf(level);
        // No requirement goes with a fallback of 0, so 0 reads as "no other level" here.
        if (row.randomNeeds.empty()) {
            EXPECT_EQ(row.randomElse, 0);
            continue;
        }
        // Level 13 gives way to 14 and level 15 to 16. The fallback must itself need nothing, so a
        // single step always ends at a level the player can play.
        EXPECT_EQ(row.randomElse, level + 1);
        EXPECT_TRUE(startOf(row.randomElse).randomNeeds.empty());
        // The weapon is the one its kills must be made with.
        const auto& kills = killsOf(level);
        ASSERT_EQ(kills.counts, KillsCount::WithGun);
        // Gun 3 goes with the AK_47 key; the other gun among these levels is 4 and goes with the
        // machine-gun key. A mismatch would offer a mission whose kills the player has no means of
        // scoring.
        EXPECT_EQ(row.randomNeeds, kills.gun == 3 ? "AK_47_PURCHASE" : "SINGLE_MACHINEGUN_PURCHASE");
    }
    EXPECT_EQ(startOf(13).randomNeeds, "SINGLE_MACHINEGUN_PURCHASE");
    EXPECT_EQ(startOf(15).randomNeeds, "AK_47_PURCHASE");
}

TEST(MissionRules, OutcomesFollowTheKindOfMission) {
    std::vector<int> holdOuts;
    for (int level : allLevels()) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto& row = outcomeOf(level);
        // One way to pay: a fixed amount, or so much per count.
        EXPECT_NE(row.fixedReward > 0, row.paidPer != MissionCounter::None);
        // A counter and its amount are set together or not at all, for the pay as well as for the
        // target. Otherwise a row could name a counter that pays nothing, or hold an amount that
        // is never used.
        EXPECT_EQ(row.paidPer != MissionCounter::None, row.rewardPerCount > 0);
        EXPECT_EQ(row.needs != MissionCounter::None, row.needed > 0);
        switch (row.test) {
        case MissionTest::TimeUp: // a hold-out has nothing to reach and cannot fail on time
            holdOuts.push_back(level);
            EXPECT_EQ(row.needs, MissionCounter::None);
            EXPECT_EQ(killsOf(level).completeAt, 0);
            break;
        case MissionTest::InTime: // a route against the clock: its route and its icon go
            EXPECT_GT(row.fixedReward, 0);
            EXPECT_TRUE(row.hidesCheckpoint);
            EXPECT_TRUE(row.hidesCacheItem);
            break;
        case MissionTest::NotLate:
            EXPECT_FALSE(row.hidesCacheItem);
            break;
        }
        // Only level 5 hides the vehicle markers on success.
        EXPECT_EQ(row.hidesVehicleMarkers, level == 5);
    }
    EXPECT_EQ(holdOuts, (std::vector<int>{1, 6, 11}));
}

// Rows as the rules state them, whole.
TEST(MissionRules, SpotChecksOfRows) {
    const auto& one = startOf(1);
    EXPECT_FALSE(one.delayed);
    EXPECT_EQ(one.timeLimit, 150.0f);
    EXPECT_EQ(one.contentEntry, -1);
    EXPECT_EQ(killsOf(1).counts, KillsCount::Always);
    EXPECT_EQ(outcomeOf(1).test, MissionTest::TimeUp);
    EXPECT_EQ(outcomeOf(1).paidPer, MissionCounter::Kills);
    EXPECT_EQ(outcomeOf(1).rewardPerCount, 100);

    const auto& nine = startOf(9);
    EXPECT_TRUE(nine.delayed);
    EXPECT_EQ(nine.timeLimit, 180.0f);
    EXPECT_EQ(nine.contentEntry, 5);
    EXPECT_EQ(nine.playerRotation, glm::vec3(0, 0, 0));
    // Exact comparison works here because the row holds the literal itself and no arithmetic has
    // touched it.
    EXPECT_EQ(nine.playerPosition, glm::vec3(-75.82f, -99.993f, -23.45f));
    EXPECT_TRUE(nine.rotationBeforePosition);
    EXPECT_EQ(outcomeOf(9).test, MissionTest::NotLate);
    EXPECT_EQ(outcomeOf(9).fixedReward, 3000);

    EXPECT_EQ(killsOf(10).counts, KillsCount::InVehicle);
    EXPECT_EQ(killsOf(10).completeAt, 20);
    EXPECT_EQ(outcomeOf(10).needs, MissionCounter::Kills);
    EXPECT_EQ(killsOf(16).counts, KillsCount::Always);
    EXPECT_EQ(killsOf(16).completeAt, 11) << "eleven, not ten";
    EXPECT_EQ(outcomeOf(16).rewardPerCount, 200);
    EXPECT_EQ(outcomeOf(18).paidPer, MissionCounter::BulletsEarned);
    EXPECT_EQ(outcomeOf(18).rewardPerCount, 100);
    EXPECT_EQ(outcomeOf(19).paidPer, MissionCounter::Smashes);
    EXPECT_EQ(outcomeOf(19).rewardPerCount, 300);
    EXPECT_EQ(startOf(20).timeLimit, 420.0f);
    EXPECT_EQ(killsOf(20).gun, 2) << "the pistol";
}

// ---------------------------------------------------------------------------------------------------
// The controller does what each level's rows say.

class MissionStartTable : public testing::TestWithParam<int> {};

// Takes one level from the click on its marker through the brief to the running mission, then
// compares the world with the row. Delayed levels are checked twice: just before the fade ends,
// when nothing may have changed yet, and just after.
TEST_P(MissionStartTable, SetsUpTheLevel) {
    const int level = GetParam();
    const game::MissionStart& c = startOf(level);
    const char* vehicleMade = templateOf(c.vehicle);
    LevelWorld world(level);
    const glm::vec3 spawn = missiontest::spawnPositionOf(1);
    // The later checks tell a moved player from an unmoved one by this pose, so the test stops
    // here if the spawn is not the queued one.
    ASSERT_EQ(world->player->position(), spawn);
    world->ui->ClickLevel();
    world->run(0.5f);
    ASSERT_TRUE(missiontest::panelOpen(world->level));

    // Entering sets onMission at once, but gameOver stays true until the level really starts. In a
    // delayed level both are true for a second, so onMission alone does not mean that the clock is
    // running.
    world->ui->EnterLevel();
    EXPECT_TRUE(world->ui->onMission) << "at once, also for delayed levels";
    EXPECT_TRUE(world->ui->energyOver);
    if (c.delayed) {
        EXPECT_EQ(world->fader->fadeDir, 1.0f) << "the screen darkens";
        // This stops one frame short of the full second, so the single frame that follows is the
        // one in which the delayed start happens.
        world->run(0.98f);
        EXPECT_TRUE(world->ui->gameOver) << "nothing starts before FadeIN";
        EXPECT_FALSE(world->timerText->gameObject().activeSelf());
        EXPECT_TRUE(world->marker->activeSelf());
        EXPECT_EQ(world->player->position(), spawn);
        EXPECT_TRUE(missiontest::panelOpen(world->level));
        world->frame(); // 1 s
    } else {
        EXPECT_EQ(world->fader->fadeDir, -1.0f);
    }

    EXPECT_FALSE(world->ui->gameOver);
    // The limit is compared exactly: no time may have come off yet, not even in the frame that
    // carries out a delayed start.
    EXPECT_EQ(world->ui->timerCounter, c.timeLimit);
    EXPECT_TRUE(world->timerText->gameObject().activeSelf());
    EXPECT_EQ(world->messageText->text, missiontest::msgOf(level));
    EXPECT_FALSE(world->marker->activeSelf());
    EXPECT_FALSE(world->enterLevel->activeSelf());
    EXPECT_EQ(world->vehicleMarkers->activeSelf(), c.markers);

    for (int entry = 0; entry <= 12; ++entry) {
        const auto made = world->instancesOf(missiontest::contentTemplate(entry));
        EXPECT_EQ(made.size(), entry == c.contentEntry ? 1u : 0u) << "content entry " << entry;
        // The size is tested again because the expectation above does not stop the test, and
        // made[0] must not be read from an empty list.
        if (entry == c.contentEntry && made.size() == 1) {
            EXPECT_EQ(world->ui->level_Checkpoint.get(), made[0]);
        }
    }
    if (c.contentEntry < 0) {
        EXPECT_FALSE(world->ui->level_Checkpoint);
    }
    // Names are compared as strings and not as pointers. The null check comes first because a
    // std::string cannot be built from null, which is what levels without a vehicle have.
    for (const char* vehicle : {missiontest::kLevel2Car, missiontest::kLevel4Car, missiontest::kLevel11Bike})
        EXPECT_EQ(world->instancesOf(vehicle).size(),
                  vehicleMade && std::string(vehicleMade) == vehicle ? 1u : 0u)
            << vehicle;

    EXPECT_EQ(world->player->position(), c.playerPosition.value_or(spawn));
    if (c.playerRotation) {
        // A quaternion and its negative are the same rotation, so the absolute value of the dot
        // product is compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(world->player->localRotation(), rotationOf(*c.playerRotation))), 1.0f,
                    1e-5f);
    } else {
        EXPECT_NEAR(world->player->eulerAngles().y, missiontest::spawnYawOf(1), 1e-3f)
            << "rotation unchanged";
    }
    EXPECT_EQ(world->pistolShot->damageLife, c.pistolDamage ? c.pistolDamage : 20) << "20 unless changed";
    EXPECT_EQ(world->akShot->damageLife, c.akDamage ? c.akDamage : 20);

    const bool labelled = c.label != MissionCounter::None;
    EXPECT_EQ(world->targetText->gameObject().activeSelf(), labelled);
    if (labelled) {
        // The count and suffix are joined directly, so level 8 starts at "0/150 $".
        EXPECT_EQ(world->targetText->text, "0" + std::string(c.labelSuffix)) << "no space";
    }

    world->run(0.5f);
    EXPECT_TRUE(missiontest::panelClosed(world->level)) << "the brief closes";
    EXPECT_EQ(Time::timeScale(), 1.0f) << "a start freezes nothing";
}

INSTANTIATE_TEST_SUITE_P(Missions, MissionStartTable, testing::ValuesIn(allLevels()), levelName);

// Counters set before the deciding call: enough for every level's target.
constexpr int kKills = 21, kMoney = 310, kBullets = 205, kSmashes = 31;

// Gives the value that setCounters writes for a counter, so that the expected reward can be worked
// out. The two must be kept in step. Kilometres has no counter set here and yields 0.
int counterSet(MissionCounter c) {
    switch (c) {
    case MissionCounter::Kills:
        return kKills;
    case MissionCounter::MoneyEarned:
        return kMoney;
    case MissionCounter::BulletsEarned:
        return kBullets;
    case MissionCounter::Smashes:
        return kSmashes;
    case MissionCounter::Kilometres:
    case MissionCounter::None:
        break;
    }
    return 0;
}

// Starts the level and waits out a delayed start.
void start(MissionWorld& world) {
    world.ui->EnterLevel();
    // This outlasts the one-second fade of the delayed levels. In the others it takes 1.1 s off
    // the countdown, which is why tests that time the whole countdown call EnterLevel themselves.
    world.run(1.1f);
    ASSERT_FALSE(world.ui->gameOver);
}

// Only writes the fields. The controller does not judge them until CompletedOrNot is called, so a
// test can set the timer and the counters in any order first.
void setCounters(MissionWorld& world) {
    world.ui->citizenDead = kKills;
    world.ui->totalMoneyEarned = kMoney;
    world.ui->totalBulletsEarned = kBullets;
    world.ui->totalsmash = kSmashes;
}

// Everything that success may hide, shown, and a route standing as if a vehicle had laid it out.
void showEverything(MissionWorld& world) {
    // Levels whose row has no content entry get an empty object as their route, so the hiding rule
    // can be checked in every level. Content that the level made itself is kept.
    if (!world.ui->level_Checkpoint) world.ui->level_Checkpoint = engine::GameObject::create("Route");
    world.ui->level_Checkpoint->setActive(true);
    world.ui->cacheItem = world.cacheItem;
    world.cacheItem->setActive(true);
    world.vehicleMarkers->setActive(true);
    world.targetText->gameObject().setActive(true);
}

class MissionOutcomeTable : public testing::TestWithParam<int> {};

TEST_P(MissionOutcomeTable, SuccessShowsPaysHidesAndMovesTheChainOnOnce) {
    const int level = GetParam();
    const game::MissionOutcome& c = outcomeOf(level);
    // With the counters above, level 1 pays 100 * 21 = 2100 for its kills, while level 9 pays its
    // fixed 3000 whatever the counters say.
    const int paid =
        c.paidPer != MissionCounter::None ? c.rewardPerCount * counterSet(c.paidPer) : c.fixedReward;
    LevelWorld world(level);
    start(*world.world);
    showEverything(*world.world);
    engine::GameObject* route = world->ui->level_Checkpoint.get();

    // With 12 s left a hold-out must refuse to complete even with full counters, whereas the other
    // levels may complete as soon as their target is met.
    world->ui->timerCounter = 12.0f;
    if (c.test == MissionTest::TimeUp) {
        setCounters(*world.world);
        world->ui->CompletedOrNot();
        EXPECT_FALSE(world->ui->gameOver) << "a call while time remains does nothing";
        world->ui->timerCounter = 0.0f;
    } else {
        if (c.needs != MissionCounter::None) {
            setCounters(*world.world);
            // Only the counter the level needs is put one short and the other is left full. A
            // controller that looked at the wrong counter would complete here and fail the check.
            world->ui->citizenDead = c.needs == MissionCounter::Kills ? c.needed - 1 : kKills;
            world->ui->totalMoneyEarned = c.needs == MissionCounter::MoneyEarned ? c.needed - 1 : kMoney;
            world->ui->CompletedOrNot();
            EXPECT_FALSE(world->ui->gameOver) << "the target is not reached";
        }
        setCounters(*world.world);
    }
    world->ui->CompletedOrNot();

    EXPECT_TRUE(world->ui->gameOver);
    EXPECT_TRUE(world->ui->onMission) << "until the return routine has run";
    EXPECT_EQ(world->completedRewardText->text, std::to_string(paid)) << "shown as paid";
    EXPECT_EQ(Prefs::getInt("Total_Money"), kStartMoney + paid);
    EXPECT_EQ(world->rewardText->text, "$ " + std::to_string(kStartMoney + paid));
    EXPECT_EQ(Prefs::getInt("Mission"), level + 1);
    // All of these were shown beforehand, so whatever is hidden now was hidden by the success, and
    // whatever the row does not name must still be visible.
    EXPECT_EQ(route->activeSelf(), !c.hidesCheckpoint);
    EXPECT_EQ(world->cacheItem->activeSelf(), !c.hidesCacheItem);
    EXPECT_EQ(world->vehicleMarkers->activeSelf(), !c.hidesVehicleMarkers);
    EXPECT_EQ(world->targetText->gameObject().activeSelf(), !c.hidesTargetText);
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);

    // A second call changes nothing.
    world->ui->CompletedOrNot();
    EXPECT_EQ(Prefs::getInt("Total_Money"), kStartMoney + paid);
    EXPECT_EQ(Prefs::getInt("Mission"), level + 1);

    // The two runs bracket the freeze: the panel is open and time still flows at 0.68 s, and time
    // has stopped by 0.72 s.
    world->run(0.68f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(missiontest::panelOpen(world->completed));
    EXPECT_TRUE(missiontest::panelClosed(world->failed));
    world->run(0.04f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_P(MissionOutcomeTable, RunningOutOfTimeFailsUnlessTheLevelIsAHoldOut) {
    const int level = GetParam();
    const game::MissionOutcome& c = outcomeOf(level);
    if (c.test == MissionTest::TimeUp) {
        // A hold-out cannot fail on time: running past zero is its success.
        LevelWorld world(level);
        start(*world.world);
        setCounters(*world.world);
        world->ui->timerCounter = -0.01f;
        world->ui->CompletedOrNot();
        EXPECT_EQ(Prefs::getInt("Mission"), level + 1);
        world->run(0.5f);
        EXPECT_TRUE(missiontest::panelClosed(world->failed));
        EXPECT_TRUE(missiontest::panelOpen(world->completed));
        return;
    }
    LevelWorld world(level);
    start(*world.world);
    showEverything(*world.world);
    engine::GameObject* route = world->ui->level_Checkpoint.get();
    // The counters meet every target, so the failure below can only come from the clock: being
    // late outweighs having done the job.
    setCounters(*world.world);
    // A level that must finish in time already fails with exactly 0 left, while one that must not
    // be late fails only below 0. Each kind gets a value at its own edge.
    world->ui->timerCounter = c.test == MissionTest::InTime ? 0.0f : -0.01f;
    world->ui->CompletedOrNot();

    EXPECT_TRUE(world->ui->gameOver);
    EXPECT_EQ(Prefs::getInt("Total_Money"), kStartMoney);
    EXPECT_EQ(Prefs::getInt("Mission"), level);
    EXPECT_EQ(world->ui->citizenDead, kKills) << "counters stay";
    EXPECT_TRUE(route->activeSelf()) << "content stays";
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);

    // A finish after the failure does nothing.
    world->ui->timerCounter = 3.0f;
    world->ui->CompletedOrNot();
    EXPECT_EQ(Prefs::getInt("Mission"), level);
    EXPECT_EQ(Prefs::getInt("Total_Money"), kStartMoney);

    world->run(0.68f);
    EXPECT_TRUE(missiontest::panelOpen(world->failed));
    EXPECT_TRUE(missiontest::panelClosed(world->completed));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    world->run(0.04f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Missions, MissionOutcomeTable, testing::ValuesIn(allLevels()), levelName);

// ---------------------------------------------------------------------------------------------------
// Cases that catch real faults.

TEST(MissionEdges, LevelOneWithSevenKillsPaysSevenHundredWhenTheCountdownEnds) {
    LevelWorld world(1);
    world->ui->EnterLevel();
    for (int i = 0; i < 7; ++i)
        world->ui->deadEnemyCount();
    EXPECT_EQ(world->ui->citizenDead, 7);
    EXPECT_FALSE(world->targetText->gameObject().activeSelf()) << "level 1 has no label";
    EXPECT_FALSE(world->ui->gameOver) << "kills never end level 1";
    // 1199 steps of 0.125 s make 149.875 s, so the mission must still be running; the next step
    // makes exactly 150. The step is exact in binary, so no rounding shifts the end by a frame.
    for (int i = 0; i < 1199; ++i)
        world->frame(0.125f);
    EXPECT_FALSE(world->ui->gameOver);
    world->frame(0.125f); // 150 s
    EXPECT_TRUE(world->ui->gameOver);
    EXPECT_EQ(world->completedRewardText->text, "700");
    EXPECT_EQ(Prefs::getInt("Total_Money"), kStartMoney + 700);
    EXPECT_EQ(Prefs::getInt("Mission"), 2);
}

TEST(MissionEdges, ACountdownEndingOnExactlyZeroStillSucceedsWhereTheTestAllowsZero) {
    LevelWorld world(12);
    world->ui->EnterLevel();
    world->guns->currentGun = 4;
    for (int i = 0; i < 3; ++i)
        world->ui->deadEnemyCount();
    EXPECT_EQ(world->targetText->text, "3/20");
    for (int i = 0; i < 1440; ++i)
        world->frame(0.125f); // 180 s in steps exact in binary
    EXPECT_EQ(world->ui->timerCounter, 0.0f);
    // Three kills are rewarded although the label asks for 20. Reaching 20 ends this level early,
    // but it is not a condition for success when the time runs out.
    EXPECT_EQ(world->completedRewardText->text, "450");
    EXPECT_EQ(Prefs::getInt("Mission"), 13);
}

TEST(MissionEdges, ASecondCallAfterSuccessChangesNothing) {
    LevelWorld world(9);
    start(*world.world);
    world->ui->CompletedOrNot();
    ASSERT_EQ(Prefs::getInt("Mission"), 10);
    // A marker text that the controller would not write makes any later write to the reward
    // visible, even one of the same amount.
    world->completedRewardText->text = "untouched";
    world->ui->CompletedOrNot();
    // Even a timer below zero must not turn a mission already won into a failure.
    world->ui->timerCounter = -1.0f;
    world->ui->CompletedOrNot();
    EXPECT_EQ(Prefs::getInt("Mission"), 10);
    EXPECT_EQ(Prefs::getInt("Total_Money"), kStartMoney + 3000);
    EXPECT_EQ(world->completedRewardText->text, "untouched");
    world->run(0.5f);
    EXPECT_TRUE(missiontest::panelClosed(world->failed));
}

TEST(MissionEdges, LevelEightPickupFromOneFortyToOneSixtyTwoCompletesWithTheLabelRewritten) {
    LevelWorld world(8);
    start(*world.world);
    // A pickup is played out as its two effects, a new total and then a call to CompletedOrNot.
    // That call rewrites the label whether or not the level ends, which is why the label is
    // checked while 140 is still short of 150.
    world->ui->totalMoneyEarned = 140;
    world->ui->CompletedOrNot();
    EXPECT_EQ(world->targetText->text, "140/150 $");
    EXPECT_FALSE(world->ui->gameOver);
    world->ui->totalMoneyEarned = 162;
    world->ui->CompletedOrNot();
    EXPECT_EQ(world->targetText->text, "162/150 $");
    EXPECT_TRUE(world->ui->gameOver);
    EXPECT_FALSE(world->targetText->gameObject().activeSelf());
    // The reward is fixed, so the 12 collected above the target add nothing.
    EXPECT_EQ(world->completedRewardText->text, "2000");
    // A later pickup still rewrites the label, and pays nothing.
    world->ui->totalMoneyEarned = 180;
    world->ui->CompletedOrNot();
    EXPECT_EQ(world->targetText->text, "180/150 $");
    EXPECT_EQ(Prefs::getInt("Total_Money"), kStartMoney + 2000);
}

TEST(MissionEdges, LevelSixteenCompletesOnTheEleventhKillNotTheTenth) {
    LevelWorld world(16);
    start(*world.world);
    for (int i = 0; i < 10; ++i)
        world->ui->deadEnemyCount();
    EXPECT_FALSE(world->ui->gameOver);
    EXPECT_FALSE(world->targetText->gameObject().activeSelf()) << "no label in level 16";
    // The count itself ends the level, with no separate call to CompletedOrNot. Eleven kills at
    // 200 each pay 2200.
    world->ui->deadEnemyCount();
    EXPECT_TRUE(world->ui->gameOver);
    EXPECT_EQ(world->completedRewardText->text, "2200");
    EXPECT_EQ(Prefs::getInt("Total_Money"), kStartMoney + 2200);
}

TEST(MissionEdges, LevelEighteenWithTwoHundredFiveBulletsPaysTwentyThousandFiveHundred) {
    LevelWorld world(18);
    start(*world.world);
    // Pay follows the real count and is not capped at the label's 200: 205 * 100 = 20500.
    world->ui->totalBulletsEarned = 205;
    world->ui->CompletedOrNot();
    EXPECT_EQ(world->completedRewardText->text, "20500");
    EXPECT_EQ(Prefs::getInt("Total_Money"), kStartMoney + 20500);
}

TEST(MissionEdges, LevelTenCountsKillsOnlyFromAVehicleAndMoneyPickupsDoNotComplete) {
    LevelWorld world(10);
    start(*world.world);
    world->ui->deadEnemyCount();
    EXPECT_EQ(world->ui->citizenDead, 0) << "on foot a kill does not count";
    // The flag is read at each kill, so the earlier one on foot stays uncounted and nineteen more
    // are needed to stand one short of 20.
    world->vehicles->isCarDrive = true;
    for (int i = 0; i < 19; ++i)
        world->ui->deadEnemyCount();
    EXPECT_EQ(world->targetText->text, "19/20");
    world->ui->totalMoneyEarned = 400;
    world->ui->CompletedOrNot();
    EXPECT_FALSE(world->ui->gameOver) << "money pickups do not complete level 10";
    world->ui->deadEnemyCount();
    EXPECT_TRUE(world->ui->gameOver);
    EXPECT_EQ(world->completedRewardText->text, "3000");
}

// The suite below takes its cases from the table, so a level changed to another way of counting
// would drop out without a failure. The fixed list in the later test of these levels catches that.
std::vector<int> levelsCountingWithAGun() {
    std::vector<int> levels;
    for (int level : allLevels())
        if (killsOf(level).counts == KillsCount::WithGun) levels.push_back(level);
    return levels;
}

class KillCounting : public testing::TestWithParam<int> {};

TEST_P(KillCounting, CountsOnlyWithTheLevelsWeaponAndCompletesAtTheTarget) {
    const int level = GetParam();
    const game::MissionKills& r = killsOf(level);
    LevelWorld world(level);
    start(*world.world);
    // Picks a weapon that is wrong for the level: 3 where the pistol, 2, is wanted, and 2
    // everywhere else.
    world->guns->currentGun = r.gun == 2 ? 3 : 2;
    world->ui->deadEnemyCount();
    EXPECT_EQ(world->ui->citizenDead, 0) << "the wrong weapon does not count";
    world->guns->currentGun = r.gun;
    // Starting from 1 makes one kill fewer than the target. For a target of 20 that is 19 kills
    // and a label of "19/20", and the next kill has to finish the mission.
    for (int i = 1; i < r.completeAt; ++i)
        world->ui->deadEnemyCount();
    EXPECT_EQ(world->targetText->text,
              std::to_string(r.completeAt - 1) + std::string(startOf(level).labelSuffix));
    EXPECT_FALSE(world->ui->gameOver);
    world->ui->deadEnemyCount();
    EXPECT_TRUE(world->ui->gameOver);
    EXPECT_EQ(Prefs::getInt("Mission"), level + 1);
}

INSTANTIATE_TEST_SUITE_P(Missions, KillCounting, testing::ValuesIn(levelsCountingWithAGun()), levelName);

TEST(MissionEdges, TheLevelsCountingWithAGunAreThoseTheRulesName) {
    EXPECT_EQ(levelsCountingWithAGun(), (std::vector<int>{7, 12, 13, 15, 20}));
    EXPECT_EQ(killsOf(7).gun, 3);
    EXPECT_EQ(killsOf(12).gun, 4);
    EXPECT_EQ(killsOf(13).gun, 4);
    EXPECT_EQ(killsOf(15).gun, 3);
}

TEST(MissionEdges, KillsInLevelsThatDoNotCountChangeNothing) {
    for (int level : {2, 6, 8, 17, 19}) {
        // Each level gets a fresh world, and the previous one is torn down at the end of the loop
        // body, so no count or preference carries over through the controller.
        LevelWorld world(level);
        start(*world.world);
        world->guns->currentGun = 3;
        world->ui->deadEnemyCount();
        EXPECT_EQ(world->ui->citizenDead, 0) << "level " << level;
    }
}

} // namespace
