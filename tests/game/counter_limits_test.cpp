// Counters at the ends of the 32-bit range: saved money, the mission chain, kills, saved bullets, the
// magazine counts a script can set, the weapon selection and a checkpoint route. Each stops at the end
// it runs into instead of wrapping round to the other sign.
#include "MissionWorld.h"
#include "combat_fixture.h"

#include "engine/core/Saturating.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/ChangeGun.h"
#include "game/combat/WeaponGeneric.h"
#include "game/missions/CheckPoint.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using combat_test::CombatTest;
using engine::GameObject;
using engine::Prefs;
using engine::Random;
using game::WeaponGeneric;
using missiontest::MissionWorld;
using missiontest::PlatformAndStore;

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// These run at compile time, so a broken helper stops the build before a test can run. They pin
// both directions of each end, since a sum can run past either one.
static_assert(engine::saturatingAdd(kMax - 100, 500) == kMax);
static_assert(engine::saturatingAdd(kMin + 100, -500) == kMin);
static_assert(engine::saturatingSub(kMin, 1) == kMin);
// Subtraction can't be built as adding the negated operand, because -kMin has no int value. Here
// 10 + 2147483648 lies above kMax, so the answer is kMax.
static_assert(engine::saturatingSub(10, kMin) == kMax);
static_assert(engine::saturatingMul(100, kMax) == kMax);
static_assert(engine::saturatingMul(-100, kMax) == kMin);
// Results that fit must come through unchanged, including those with mixed signs.
static_assert(engine::saturatingAdd(-7, 3) == -4 && engine::saturatingMul(-6, 7) == -42);

// ---------------------------------------------------------------------------------------------------
// Winning mission 1 (paid 100 a kill once its time is up) with the saved counters near their top.

struct WinCase {
    const char* name;
    int money;   // saved "Total_Money" before the win
    int mission; // saved "Mission"; above 20 the level is drawn, and the draw is queued to give 1
    int kills;
    // wantPaid is the reward the panel shows, limited on its own and not cut to what the purse can
    // still take. With money at kMax and 3 kills the panel still says 300, while the saved total
    // stays at kMax.
    int wantPaid, wantMoney, wantMission;
};

TEST(CounterLimits, AMissionWinStopsTheSavedMoneyAndTheChainAtTheLargestValue) {
    // The money cases step round the limit: kMax - 501 plus 500 gives kMax - 1, so a limit applied
    // one too early shows up as well as a wrap. In the case of kMax / 50 kills, 42949672 * 100 is
    // itself past the range, so the product has to stop at kMax before it is added to the 500.
    const std::vector<WinCase> cases = {
        {"the reported overflow", 2147483547, 1, 3, 300, kMax, 2},
        {"exactly to the top", kMax - 500, 1, 5, 500, kMax, 2},
        {"one short of the top", kMax - 501, 1, 5, 500, kMax - 1, 2},
        {"already at the top", kMax, 1, 3, 300, kMax, 2},
        {"a reward past the top", 500, 1, kMax / 50, kMax, kMax, 2},
        {"the chain at its top", 500, kMax, 2, 200, 700, kMax},
        {"the chain one below its top", 500, kMax - 1, 2, 200, 700, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new store, declared ahead of the world so that it is destroyed after
        // it. The saved values have to be written between the two.
        PlatformAndStore platform;
        Prefs::setInt("Total_Money", c.money);
        Prefs::setInt("Mission", c.mission);
        // Queued before the world exists, so that a saved mission near kMax also plays level 1 and
        // is paid at the same 100 a kill as the others.
        Random::queueNext(1, 20, 1);
        MissionWorld world;
        world.frame();
        ASSERT_EQ(world.ui->currentLevel, 1);
        world.ui->EnterLevel();
        world.run(1.1f);
        world.ui->citizenDead = c.kills;
        // Level 1 is decided by its clock. The countdown is set to zero and the check called
        // directly, so no frame runs between setting the kills and paying for them.
        world.ui->timerCounter = 0.0f;
        world.ui->CompletedOrNot();
        ASSERT_TRUE(world.ui->gameOver);
        EXPECT_EQ(world.completedRewardText->text, std::to_string(c.wantPaid));
        EXPECT_EQ(Prefs::getInt("Total_Money"), c.wantMoney);
        EXPECT_EQ(world.rewardText->text, "$ " + std::to_string(c.wantMoney));
        EXPECT_EQ(Prefs::getInt("Mission"), c.wantMission);
    }
}

TEST(CounterLimits, TheKillCounterStopsAtTheLargestValue) {
    PlatformAndStore platform;
    Prefs::setInt("Mission", 1);
    MissionWorld world;
    world.frame();
    world.ui->EnterLevel();
    world.run(1.1f);
    // The first pair is the last step that fits, the second the one that would overflow. Signed
    // overflow is undefined in C++, so the limit must be applied before the addition and not
    // repaired after it.
    for (const auto& [before, after] : std::vector<std::pair<int, int>>{{kMax - 1, kMax}, {kMax, kMax}}) {
        world.ui->citizenDead = before;
        world.ui->deadEnemyCount(); // every kill counts in level 1
        EXPECT_EQ(world.ui->citizenDead, after) << before;
        EXPECT_FALSE(world.ui->gameOver) << "level 1 ends with its time, not with a count";
    }
}

TEST(CounterLimits, ACountdownSetFarBeyondTheClockShowsTheLargestInterval) {
    PlatformAndStore platform;
    MissionWorld world;
    world.frame();
    // Converting a float outside the int range to int is undefined, so TimerDisplay has to limit
    // the value before the conversion. 1.0e30f is there because it is far outside 64 bits too.
    for (const float set : {3.0e9f, -3.0e9f, 1.0e30f}) {
        world.ui->timerCounter = set;
        world.ui->TimerDisplay();
        const int want = set > 0 ? kMax : kMin;
        EXPECT_EQ(world.ui->timeSpan, want) << set;
        // timeSpan counts milliseconds. 2147483647 / 60000 is 35791, and % 60 leaves 31 minutes;
        // the seconds come to 23 the same way. Division truncates towards zero and % keeps the
        // sign, so kMin gives -31 and -23.
        EXPECT_EQ(world.ui->Minutes, (want / 60000) % 60) << set;
        EXPECT_EQ(world.ui->Seconds, (want / 1000) % 60) << set;
    }
}

// ---------------------------------------------------------------------------------------------------
// The magazine model and the top-up with counts near the ends of the range, as `set` leaves them.

struct EdgeAmmoCase {
    const char* name;
    // holders includes the magazine in the gun, and cur is what that one holds. The start values
    // are written straight into the fields, so they may exceed maxHolders or size.
    int maxHolders, size, holders, cur;
    std::function<void(WeaponGeneric&)> op;
    int wantHolders, wantCur;
};

TEST_F(CombatTest, MagazineCountsStopAtTheEndsOfTheRange) {
    using W = WeaponGeneric&;
    // Taking away a negative amount adds: 10 - kMin is past the top, so it stops at kMax even
    // though the magazine size is 10. AddAmmo(kMax) on 4 of 10 first uses 6 bullets to fill the
    // magazine, then turns the other 2147483641 into 214748364 more magazines, well over the
    // maxHolders of 5 set here.
    const std::vector<EdgeAmmoCase> cases = {
        {"incAmmo(n) to the top", 5, kMax, 1, kMax - 3, [](W w) { w.ammo.incAmmo(10); }, 1, kMax},
        {"decAmmo(n) of a negative amount", 5, 10, 2, 10, [](W w) { w.ammo.decAmmo(kMin); }, 2, kMax},
        {"decAmmo(n) of the largest amount", 5, 10, 2, 1, [](W w) { w.ammo.decAmmo(kMax); }, 1, 10},
        {"addHolder(n) to the top", kMax, 10, kMax - 2, 4, [](W w) { w.ammo.addHolder(10); }, kMax, 4},
        {"delHolder(n) of a negative amount", 5, 10, 3, 4, [](W w) { w.ammo.delHolder(kMin); }, kMax, 4},
        {"one shot from the largest magazine", 5, 10, 1, kMax, [](W w) { w.ammo.decAmmo(); }, 1, kMax - 1},
        {"one shot from the lowest magazine", 5, 10, 1, kMin, [](W w) { w.ammo.decAmmo(); }, 1, kMin},
        {"AddAmmo into the lowest magazine", 5, 10, 1, kMin, [](W w) { w.AddAmmo(5); }, 1, kMin + 5},
        {"AddAmmo to the largest magazine", 5, 10, 2, kMax, [](W w) { w.AddAmmo(100); }, 2 + kMax / 10, kMax},
        {"AddAmmo of the largest amount", 5, 10, 2, 4, [](W w) { w.AddAmmo(kMax); }, 2 + (kMax - 6) / 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* w = GameObject::create(c.name)->addComponent<WeaponGeneric>();
        w->isFPS = false;
        w->ammo.maxHolders = c.maxHolders;
        w->ammo.maxInHolder = c.size;
        w->ammo.currentHoldersNum = c.holders;
        w->ammo.currentAmmoInHolder = c.cur;
        // No frame runs in this loop, so the counts can only change through the operation under
        // test.
        c.op(*w);
        EXPECT_EQ(w->ammo.currentHoldersNum, c.wantHolders);
        EXPECT_EQ(w->ammo.currentAmmoInHolder, c.wantCur);
    }
}

TEST_F(CombatTest, AWeaponFiresAndReloadsFromTheLargestMagazine) {
    auto* w = GameObject::create("Gun")->addComponent<WeaponGeneric>();
    w->isFPS = false;
    w->fireRate = 0.0f;
    w->ammo.maxInHolder = 30;
    w->ammo.currentHoldersNum = 2;
    w->ammo.currentAmmoInHolder = kMax;
    frames(1);
    // Fire is a routine, so the shot is taken as frames run and not by this call. The single frame
    // after it must cost exactly one bullet.
    w->startRoutine("Fire", w->Fire());
    frames(1);
    EXPECT_EQ(w->ammo.currentAmmoInHolder, kMax - 1);
    // One spare magazine of 30 plus kMax - 1 in the gun is kMax + 29, which stops at kMax.
    EXPECT_EQ(w->ammo.totalBullets(), kMax) << "one spare magazine more than the range holds";
    w->ammo.maxInHolder = kMax; // the full magazine is now the largest there is
    w->ammo.currentAmmoInHolder = 0;
    // Adding kMax to an empty magazine lands exactly on full, with nothing to cut off. inReload
    // must still be set, so the test for a full magazine has to work when full is the largest int.
    w->ammo.incAmmo(kMax);
    EXPECT_EQ(w->ammo.currentAmmoInHolder, kMax);
    EXPECT_TRUE(w->ammo.inReload);
}

struct TotalCase {
    const char* name;
    int size, holders, cur, want;
};

TEST_F(CombatTest, TheBulletTotalStopsAtTheEndsOfTheRange) {
    // The total is (holders - 1) * size + cur: 2 * 30 + 7 = 67 for the ordinary loadout. One
    // magazine means no spares, so kMin passes through unchanged. The negative size gives 3 *
    // -1073741824, which is below the range before the -10 is added.
    const std::vector<TotalCase> cases = {
        {"many spare magazines", 100, kMax, 5, kMax},
        {"spare magazines just under the top", 1, kMax, 0, kMax - 1},
        {"a full largest magazine and one spare", kMax, 2, kMax, kMax},
        {"the lowest magazine alone", 10, 1, kMin, kMin},
        {"negative magazines below the bottom", -(1 << 30), 4, -10, kMin},
        {"an ordinary loadout", 30, 3, 7, 67},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game::AmmoHolder ammo;
        ammo.maxInHolder = c.size;
        ammo.currentHoldersNum = c.holders;
        ammo.currentAmmoInHolder = c.cur;
        EXPECT_EQ(ammo.totalBullets(), c.want);
    }
}

// ---------------------------------------------------------------------------------------------------
// The saved bullets and the weapon selection.

struct Guns {
    game::ChangeGun* guns;
    WeaponGeneric* ak;
    Guns() {
        GameObject* ui = GameObject::create("Controls");
        guns = ui->addComponent<game::ChangeGun>();
        for (int i = 0; i < 5; ++i)
            guns->gunsImage.push_back(GameObject::create("Icon")->addComponent<engine::Image>());
        guns->LockImge = GameObject::create("Lock")->addComponent<engine::Image>();
        guns->bulletsText = GameObject::create("Bullets")->addComponent<engine::Text>();
        guns->gunsObject.push_back(GameObject::create("KnifeModel"));
        for (int i = 0; i < 3; ++i) {
            GameObject* gun = GameObject::create("Gun" + std::to_string(i));
            auto* w = gun->addComponent<WeaponGeneric>();
            w->isFPS = false;
            w->ammo.maxInHolder = 30;
            guns->gunsObject.push_back(gun);
            guns->weaponGeneric.push_back(w);
        }
        ak = guns->weaponGeneric[1].get();
        Prefs::setInt("PISTOL_PURCHASE", 1);
        Prefs::setInt("AK_47_PURCHASE", 1);
        Prefs::setInt("SINGLE_MACHINEGUN_PURCHASE", 1);
    }
};

struct EarnCase {
    const char* name;
    int saved, earned, wantSaved;
    // The remainder is in the gun, and the loaded magazine counts as one: 75 is 2 * 30 + 15, shown
    // as 15/3. kMax is 71582788 * 30 + 7, shown as 7/71582789. For kMin the remainder is -8 and
    // the quotient -71582788, which with the loaded one makes -71582787.
    const char* wantText; // bullets in the magazine / magazines, as 30-bullet magazines
};

TEST_F(CombatTest, EarnedBulletsStopTheSavedTotalAtTheEndsOfTheRange) {
    const std::vector<EarnCase> cases = {
        {"past the top", kMax - 10, 45, kMax, "7/71582789"},
        {"to the top", kMax - 45, 45, kMax, "7/71582789"},
        {"past the bottom", kMin + 10, -45, kMin, "-8/-71582787"},
        {"ordinary", 30, 45, 75, "15/3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Guns g;
        Prefs::setInt("AK_47_AMO", c.saved);
        frames(1);
        g.guns->currentGun = 3;
        g.guns->showGun();
        g.guns->EarnBullets(c.earned);
        EXPECT_EQ(Prefs::getInt("AK_47_AMO"), c.wantSaved);
        EXPECT_EQ(g.guns->bulletsText->text, c.wantText);
        // All cases share the fixture's engine and the same saved key, so these controls are
        // removed, and a frame run, before the next case builds its own.
        engine::destroy(g.guns->gameObject());
        frames(1);
    }
}

TEST_F(CombatTest, SavingAWeaponWithMoreBulletsThanTheRangeSavesTheLargestValue) {
    Guns g;
    frames(1);
    g.guns->currentGun = 3;
    // Set after the first frame and saved at once. (kMax - 1) * 30 + 30 is far past the range, so
    // the limit has to hold inside the total that gets saved.
    g.ak->ammo.currentHoldersNum = kMax;
    g.ak->ammo.currentAmmoInHolder = 30;
    g.guns->UpdateAmmoData();
    EXPECT_EQ(Prefs::getInt("AK_47_AMO"), kMax);
}

TEST_F(CombatTest, SteppingFromASelectionAtTheEndsOfTheRangeLandsOnARealWeapon) {
    Guns g;
    frames(1);
    // One step right of kMax has no int value, and wrapping would give kMin. RightGun must end on
    // the last selection, 4, and LeftGun from kMin on the first, 0.
    g.guns->currentGun = kMax;
    g.guns->RightGun();
    EXPECT_EQ(g.guns->currentGun, 4);
    g.guns->currentGun = kMin;
    g.guns->LeftGun();
    EXPECT_EQ(g.guns->currentGun, 0);
    // Held fire shows and saves the bullets of the selection every frame; below every weapon it has none.
    g.guns->bulletsText->text = "untouched";
    g.guns->currentGun = kMin;
    g.guns->ShootDown();
    frames(1);
    g.guns->displayAmmo();
    EXPECT_EQ(g.guns->currentGun, kMin);
    EXPECT_EQ(g.guns->bulletsText->text, "untouched");
}

// ---------------------------------------------------------------------------------------------------
// A checkpoint route whose position a script set to an end of the range.

TEST(CounterLimits, ACheckpointRouteAtTheEndsOfTheRangeStaysThere) {
    engine::Engine engine;
    auto* route = GameObject::create("Route")->addComponent<game::CheckPoint>();
    std::vector<GameObject*> points;
    for (int i = 0; i < 3; ++i) {
        points.push_back(GameObject::create("Checkpoint" + std::to_string(i), &route->transform()));
        // All points start hidden, so one that is active at the end was shown by the route.
        points.back()->setActive(false);
        route->checkPoints.emplace_back(points.back());
    }
    GameObject* finish = GameObject::create("Finish", &route->transform());
    finish->setActive(false);
    route->FinishPoint = finish;

    route->current = kMax;
    route->nextCheckpoint();
    EXPECT_EQ(route->current, kMax);
    EXPECT_TRUE(finish->activeSelf()) << "past the last checkpoint the finish shows";

    // Hidden again, so the last check proves that steps through negative positions don't show the
    // finish.
    finish->setActive(false);
    route->current = kMin;
    // The position moves up by one but is still negative, so it must not be used as an index into
    // the three checkpoints. Only the step from -1 to 0 reaches a real one.
    route->nextCheckpoint();
    EXPECT_EQ(route->current, kMin + 1);
    route->current = -1;
    route->nextCheckpoint();
    EXPECT_EQ(route->current, 0);
    EXPECT_TRUE(points[0]->activeSelf()) << "the count came back to the first checkpoint";
    EXPECT_FALSE(points[1]->activeSelf());
    EXPECT_FALSE(finish->activeSelf());
}

} // namespace
