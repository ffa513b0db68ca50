// The twenty missions: how each one starts, what ends it, what it pays and what it hides.
#include "MissionWorld.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <optional>

using engine::Prefs;
using engine::Random;
using engine::Time;
using missiontest::MissionWorld;
using missiontest::PlatformAndStore;

namespace {

constexpr int kStartMoney = 500;

// A world offering `level`, the player placed on spawn pose 1, first frame run.
struct LevelWorld {
    PlatformAndStore platform;
    std::unique_ptr<MissionWorld> world;
    explicit LevelWorld(int level) {
        Prefs::setInt("Mission", level);
        Prefs::setInt("Total_Money", kStartMoney);
        Random::queueNext(0, missiontest::kSpawnPoses - 1, 1);
        world = std::make_unique<MissionWorld>();
        world->frame();
    }
    MissionWorld* operator->() { return world.get(); }
};

glm::quat rotationOf(const glm::vec3& localEuler) {
    engine::GameObject* probe = engine::GameObject::create("RotationProbe");
    probe->transform().setLocalEulerAngles(localEuler);
    const glm::quat q = probe->transform().localRotation();
    engine::destroy(*probe);
    return q;
}

struct StartCase {
    int level;
    bool delayed;
    float timeLimit;
    int content; // -1: none
    bool markers;
    const char* vehicle; // template name or nullptr
    std::optional<glm::vec3> position;
    std::optional<glm::vec3> rotation;
    int pistolDamage, akDamage;
    const char* label; // nullptr: no label
};

const glm::vec3 kNoTurn(0.0f);

class MissionStartTable : public testing::TestWithParam<StartCase> {};

TEST_P(MissionStartTable, SetsUpTheLevel) {
    const StartCase& c = GetParam();
    LevelWorld world(c.level);
    const glm::vec3 spawn = missiontest::spawnPositionOf(1);
    ASSERT_EQ(world->player->position(), spawn);
    world->ui->ClickLevel();
    world->run(0.5f);
    ASSERT_TRUE(missiontest::panelOpen(world->level));

    world->ui->EnterLevel();
    EXPECT_TRUE(world->ui->onMission) << "at once, also for delayed levels";
    EXPECT_TRUE(world->ui->energyOver);
    if (c.delayed) {
        EXPECT_EQ(world->fader->fadeDir, 1.0f) << "the screen darkens";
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
    EXPECT_EQ(world->ui->timerCounter, c.timeLimit);
    EXPECT_TRUE(world->timerText->gameObject().activeSelf());
    EXPECT_EQ(world->messageText->text, missiontest::msgOf(c.level));
    EXPECT_FALSE(world->marker->activeSelf());
    EXPECT_FALSE(world->enterLevel->activeSelf());
    EXPECT_EQ(world->vehicleMarkers->activeSelf(), c.markers);

    for (int entry = 0; entry <= 12; ++entry) {
        const auto made = world->instancesOf(missiontest::contentTemplate(entry));
        EXPECT_EQ(made.size(), entry == c.content ? 1u : 0u) << "content entry " << entry;
        if (entry == c.content && made.size() == 1) {
            EXPECT_EQ(world->ui->level_Checkpoint.get(), made[0]);
        }
    }
    if (c.content < 0) {
        EXPECT_FALSE(world->ui->level_Checkpoint);
    }
    for (const char* vehicle : {missiontest::kLevel2Car, missiontest::kLevel4Car, missiontest::kLevel11Bike})
        EXPECT_EQ(world->instancesOf(vehicle).size(),
                  c.vehicle && std::string(c.vehicle) == vehicle ? 1u : 0u)
            << vehicle;

    EXPECT_EQ(world->player->position(), c.position.value_or(spawn));
    if (c.rotation) {
        EXPECT_NEAR(std::abs(glm::dot(world->player->localRotation(), rotationOf(*c.rotation))), 1.0f, 1e-5f);
    } else {
        EXPECT_NEAR(world->player->eulerAngles().y, missiontest::spawnYawOf(1), 1e-3f)
            << "rotation unchanged";
    }
    EXPECT_EQ(world->pistolShot->damageLife, c.pistolDamage);
    EXPECT_EQ(world->akShot->damageLife, c.akDamage);

    EXPECT_EQ(world->targetText->gameObject().activeSelf(), c.label != nullptr);
    if (c.label) {
        EXPECT_EQ(world->targetText->text, c.label);
    }

    world->run(0.5f);
    EXPECT_TRUE(missiontest::panelClosed(world->level)) << "the brief closes";
    EXPECT_EQ(Time::timeScale(), 1.0f) << "a start freezes nothing";
}

using V3 = glm::vec3;
INSTANTIATE_TEST_SUITE_P(
    Missions, MissionStartTable,
    testing::Values(
        StartCase{1, false, 150, -1, false, nullptr, {}, {}, 20, 20, nullptr},
        StartCase{2, true, 160, 0, false, missiontest::kLevel2Car, V3(360.6444f, -91.16698f, 137.0129f),
                  V3(0, -140, 0), 20, 20, nullptr},
        StartCase{3, false, 220, -1, true, nullptr, {}, {}, 20, 20, nullptr},
        StartCase{4, true, 90, -1, false, missiontest::kLevel4Car, V3(-61.412f, -96.308f, -388.539f),
                  V3(0, 330, 0), 20, 20, nullptr},
        StartCase{5, false, 210, -1, true, nullptr, {}, {}, 20, 20, nullptr},
        StartCase{6, true, 120, 4, false, nullptr, V3(272.77f, -91.099f, 115.27f), {}, 25, 20, nullptr},
        StartCase{7, false, 120, 6, false, nullptr, {}, {}, 20, 20, "0/10"},
        StartCase{8, false, 120, -1, false, nullptr, {}, {}, 20, 20, "0/150 $"},
        StartCase{9, true, 180, 5, false, nullptr, V3(-75.82f, -99.993f, -23.45f), kNoTurn, 25, 10, nullptr},
        StartCase{10, false, 200, -1, true, nullptr, {}, {}, 20, 20, "0/20"},
        StartCase{11, false, 240, 8, true, missiontest::kLevel11Bike, {}, {}, 20, 20, nullptr},
        StartCase{12, false, 180, 10, false, nullptr, {}, {}, 20, 20, "0/20"},
        StartCase{13, false, 300, -1, false, nullptr, {}, {}, 20, 20, "0/10"},
        StartCase{14, true, 140, 11, false, nullptr, V3(9.1f, -98.465f, -114.98f), kNoTurn, 20, 20,
                  "0/300 $"},
        StartCase{15, false, 240, -1, false, nullptr, {}, {}, 20, 20, "0/10"},
        StartCase{16, false, 240, 12, false, nullptr, {}, {}, 20, 20, nullptr},
        StartCase{17, false, 360, -1, false, nullptr, {}, {}, 20, 20, "0/5.00 KM"},
        StartCase{18, false, 200, -1, false, nullptr, {}, {}, 20, 20, "0/200"},
        StartCase{19, false, 300, -1, true, nullptr, {}, {}, 20, 20, "0/30"},
        StartCase{20, false, 420, -1, true, nullptr, {}, {}, 20, 20, "0/20"}),
    [](const testing::TestParamInfo<StartCase>& info) { return "Level" + std::to_string(info.param.level); });

// How a level's test reads the countdown.
enum class Needs { TimeUp, InTime, NotLate };

struct OutcomeCase {
    int level;
    Needs test;
    // Counters set before the deciding call.
    int kills = 0, money = 0, bullets = 0, smashes = 0;
    const char* shown = "";
    int paid = 0;
    bool hidesRoute = false, hidesIcon = false, hidesMarkers = false, hidesLabel = false;
    // A counter short of the target keeps a call in time from succeeding: {kills, money} to try.
    std::optional<std::pair<int, int>> shortOf;
};

// Starts the level and waits out a delayed start.
void start(MissionWorld& world) {
    world.ui->EnterLevel();
    world.run(1.1f);
    ASSERT_FALSE(world.ui->gameOver);
}

void setCounters(MissionWorld& world, const OutcomeCase& c) {
    world.ui->citizenDead = c.kills;
    world.ui->totalMoneyEarned = c.money;
    world.ui->totalBulletsEarned = c.bullets;
    world.ui->totalsmash = c.smashes;
}

// Everything that success may hide, shown, and a route standing as if a vehicle had laid it out.
void showEverything(MissionWorld& world) {
    if (!world.ui->level_Checkpoint) world.ui->level_Checkpoint = engine::GameObject::create("Route");
    world.ui->level_Checkpoint->setActive(true);
    world.ui->cacheItem = world.cacheItem;
    world.cacheItem->setActive(true);
    world.vehicleMarkers->setActive(true);
    world.targetText->gameObject().setActive(true);
}

class MissionOutcomeTable : public testing::TestWithParam<OutcomeCase> {};

TEST_P(MissionOutcomeTable, SuccessShowsPaysHidesAndMovesTheChainOnOnce) {
    const OutcomeCase& c = GetParam();
    LevelWorld world(c.level);
    start(*world.world);
    showEverything(*world.world);
    engine::GameObject* route = world->ui->level_Checkpoint.get();

    if (c.test == Needs::TimeUp) {
        world->ui->timerCounter = 12.0f;
        setCounters(*world.world, c);
        world->ui->CompletedOrNot();
        EXPECT_FALSE(world->ui->gameOver) << "a call while time remains does nothing";
        world->ui->timerCounter = 0.0f;
    } else {
        world->ui->timerCounter = 12.0f;
        if (c.shortOf) {
            world->ui->citizenDead = c.shortOf->first;
            world->ui->totalMoneyEarned = c.shortOf->second;
            world->ui->CompletedOrNot();
            EXPECT_FALSE(world->ui->gameOver) << "the target is not reached";
        }
        setCounters(*world.world, c);
    }
    world->ui->CompletedOrNot();

    EXPECT_TRUE(world->ui->gameOver);
    EXPECT_TRUE(world->ui->onMission) << "until the return routine has run";
    EXPECT_EQ(world->completedRewardText->text, c.shown);
    EXPECT_EQ(Prefs::getInt("Total_Money"), kStartMoney + c.paid);
    EXPECT_EQ(world->rewardText->text, "$ " + std::to_string(kStartMoney + c.paid));
    EXPECT_EQ(Prefs::getInt("Mission"), c.level + 1);
    EXPECT_EQ(route->activeSelf(), !c.hidesRoute);
    EXPECT_EQ(world->cacheItem->activeSelf(), !c.hidesIcon);
    EXPECT_EQ(world->vehicleMarkers->activeSelf(), !c.hidesMarkers);
    EXPECT_EQ(world->targetText->gameObject().activeSelf(), !c.hidesLabel);
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);

    // A second call changes nothing.
    world->ui->CompletedOrNot();
    EXPECT_EQ(Prefs::getInt("Total_Money"), kStartMoney + c.paid);
    EXPECT_EQ(Prefs::getInt("Mission"), c.level + 1);

    world->run(0.68f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(missiontest::panelOpen(world->completed));
    EXPECT_TRUE(missiontest::panelClosed(world->failed));
    world->run(0.04f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_P(MissionOutcomeTable, RunningOutOfTimeFailsUnlessTheLevelIsAHoldOut) {
    const OutcomeCase& c = GetParam();
    if (c.test == Needs::TimeUp) {
        // A hold-out cannot fail on time: running past zero is its success.
        LevelWorld world(c.level);
        start(*world.world);
        setCounters(*world.world, c);
        world->ui->timerCounter = -0.01f;
        world->ui->CompletedOrNot();
        EXPECT_EQ(Prefs::getInt("Mission"), c.level + 1);
        world->run(0.5f);
        EXPECT_TRUE(missiontest::panelClosed(world->failed));
        EXPECT_TRUE(missiontest::panelOpen(world->completed));
        return;
    }
    LevelWorld world(c.level);
    start(*world.world);
    showEverything(*world.world);
    engine::GameObject* route = world->ui->level_Checkpoint.get();
    setCounters(*world.world, c);
    world->ui->timerCounter = c.test == Needs::InTime ? 0.0f : -0.01f;
    world->ui->CompletedOrNot();

    EXPECT_TRUE(world->ui->gameOver);
    EXPECT_EQ(Prefs::getInt("Total_Money"), kStartMoney);
    EXPECT_EQ(Prefs::getInt("Mission"), c.level);
    EXPECT_EQ(world->ui->citizenDead, c.kills) << "counters stay";
    EXPECT_TRUE(route->activeSelf()) << "content stays";
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);

    // A finish after the failure does nothing.
    world->ui->timerCounter = 3.0f;
    world->ui->CompletedOrNot();
    EXPECT_EQ(Prefs::getInt("Mission"), c.level);
    EXPECT_EQ(Prefs::getInt("Total_Money"), kStartMoney);

    world->run(0.68f);
    EXPECT_TRUE(missiontest::panelOpen(world->failed));
    EXPECT_TRUE(missiontest::panelClosed(world->completed));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    world->run(0.04f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

OutcomeCase row(int level, Needs test, const char* shown, int paid) {
    OutcomeCase c;
    c.level = level;
    c.test = test;
    c.shown = shown;
    c.paid = paid;
    return c;
}
OutcomeCase hides(OutcomeCase c, bool route, bool icon, bool markers, bool label) {
    c.hidesRoute = route;
    c.hidesIcon = icon;
    c.hidesMarkers = markers;
    c.hidesLabel = label;
    return c;
}
OutcomeCase counters(OutcomeCase c, int kills, int money, int bullets, int smashes) {
    c.kills = kills;
    c.money = money;
    c.bullets = bullets;
    c.smashes = smashes;
    return c;
}
OutcomeCase needing(OutcomeCase c, int kills, int money) {
    c.shortOf = std::make_pair(kills, money);
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Missions, MissionOutcomeTable,
    testing::Values(
        counters(row(1, Needs::TimeUp, "300", 300), 3, 0, 0, 0),
        hides(row(2, Needs::InTime, "1000", 1000), true, true, false, false),
        hides(row(3, Needs::InTime, "1500", 1500), true, true, false, false),
        hides(row(4, Needs::InTime, "1200", 1200), true, true, false, false),
        hides(row(5, Needs::InTime, "1400", 1400), true, true, true, false),
        hides(row(6, Needs::TimeUp, "1600", 1600), true, false, false, false),
        counters(hides(row(7, Needs::NotLate, "600", 600), true, false, false, true), 4, 0, 0, 0),
        needing(counters(hides(row(8, Needs::NotLate, "2000", 2000), false, false, false, true), 0, 150, 0,
                         0),
                0, 149),
        hides(row(9, Needs::NotLate, "3000", 3000), true, false, false, false),
        needing(counters(hides(row(10, Needs::NotLate, "3150", 3150), false, false, false, true), 21, 0, 0,
                         0),
                19, 500),
        hides(row(11, Needs::TimeUp, "2500", 2500), true, false, false, false),
        counters(hides(row(12, Needs::NotLate, "750", 750), true, false, false, true), 5, 0, 0, 0),
        counters(hides(row(13, Needs::NotLate, "300", 300), true, false, false, true), 2, 0, 0, 0),
        needing(counters(hides(row(14, Needs::NotLate, "3500", 3500), false, false, false, true), 0, 310, 0,
                         0),
                0, 299),
        counters(hides(row(15, Needs::NotLate, "1400", 1400), true, false, false, true), 7, 0, 0, 0),
        counters(hides(row(16, Needs::NotLate, "2200", 2200), true, false, false, true), 11, 0, 0, 0),
        hides(row(17, Needs::NotLate, "0", 0), true, false, false, true),
        counters(hides(row(18, Needs::NotLate, "20000", 20000), false, false, false, true), 3, 0, 200, 0),
        counters(hides(row(19, Needs::NotLate, "9000", 9000), false, false, false, true), 3, 0, 0, 30),
        counters(hides(row(20, Needs::NotLate, "5000", 5000), false, false, false, true), 20, 0, 0, 0)),
    [](const testing::TestParamInfo<OutcomeCase>& info) {
        return "Level" + std::to_string(info.param.level);
    });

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
    EXPECT_EQ(world->completedRewardText->text, "450");
    EXPECT_EQ(Prefs::getInt("Mission"), 13);
}

TEST(MissionEdges, ASecondCallAfterSuccessChangesNothing) {
    LevelWorld world(9);
    start(*world.world);
    world->ui->CompletedOrNot();
    ASSERT_EQ(Prefs::getInt("Mission"), 10);
    world->completedRewardText->text = "untouched";
    world->ui->CompletedOrNot();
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
    world->ui->totalMoneyEarned = 140;
    world->ui->CompletedOrNot();
    EXPECT_EQ(world->targetText->text, "140/150 $");
    EXPECT_FALSE(world->ui->gameOver);
    world->ui->totalMoneyEarned = 162;
    world->ui->CompletedOrNot();
    EXPECT_EQ(world->targetText->text, "162/150 $");
    EXPECT_TRUE(world->ui->gameOver);
    EXPECT_FALSE(world->targetText->gameObject().activeSelf());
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
    world->ui->deadEnemyCount();
    EXPECT_TRUE(world->ui->gameOver);
    EXPECT_EQ(world->completedRewardText->text, "2200");
    EXPECT_EQ(Prefs::getInt("Total_Money"), kStartMoney + 2200);
}

TEST(MissionEdges, LevelEighteenWithTwoHundredFiveBulletsPaysTwentyThousandFiveHundred) {
    LevelWorld world(18);
    start(*world.world);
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

struct KillRule {
    int level;
    int gun; // the weapon that counts
    int target;
    const char* suffix;
};

class KillCounting : public testing::TestWithParam<KillRule> {};

TEST_P(KillCounting, CountsOnlyWithTheLevelsWeaponAndCompletesAtTheTarget) {
    const KillRule& r = GetParam();
    LevelWorld world(r.level);
    start(*world.world);
    world->guns->currentGun = r.gun == 2 ? 3 : 2;
    world->ui->deadEnemyCount();
    EXPECT_EQ(world->ui->citizenDead, 0) << "the wrong weapon does not count";
    world->guns->currentGun = r.gun;
    for (int i = 1; i < r.target; ++i)
        world->ui->deadEnemyCount();
    EXPECT_EQ(world->targetText->text, std::to_string(r.target - 1) + r.suffix);
    EXPECT_FALSE(world->ui->gameOver);
    world->ui->deadEnemyCount();
    EXPECT_TRUE(world->ui->gameOver);
    EXPECT_EQ(Prefs::getInt("Mission"), r.level + 1);
}

INSTANTIATE_TEST_SUITE_P(Missions, KillCounting,
                         testing::Values(KillRule{7, 3, 10, "/10"}, KillRule{15, 3, 10, "/10"},
                                         KillRule{13, 4, 10, "/10"}, KillRule{12, 4, 20, "/20"},
                                         KillRule{20, 2, 20, "/20"}),
                         [](const testing::TestParamInfo<KillRule>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

TEST(MissionEdges, KillsInLevelsThatDoNotCountChangeNothing) {
    for (int level : {2, 6, 8, 17, 19}) {
        LevelWorld world(level);
        start(*world.world);
        world->guns->currentGun = 3;
        world->ui->deadEnemyCount();
        EXPECT_EQ(world->ui->citizenDead, 0) << "level " << level;
    }
}

} // namespace
