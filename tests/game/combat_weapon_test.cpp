/*
 * Checks how a weapon counts its bullets, how often it may fire, and how its shots turn into
 * damage on a chosen target. The ammunition operations are called directly on a weapon, with no
 * frames run. The other tests let the engine run: a FireStarter or a WeaponManager starts the fire
 * routine, and the results are read from the bullet counts, the effect messages, the log and the
 * status recorded by StatusProbe. Magazine counts include the loaded magazine throughout.
 */
#include "combat_fixture.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/characters/AICharacterControl.h"
#include "game/combat/WeaponGeneric.h"
#include "game/combat/WeaponManager.h"
#include "game/combat/WeaponShoot.h"
#include "game/missions/UIManager.h"
#include "game/vehicles/DestroyFarObject.h"

#include <functional>
#include <vector>

using combat_test::CombatTest;
using engine::GameObject;
using game::WeaponGeneric;
using game::WeaponStatus;

namespace {

// Starts a number of fire routines every frame, as an owner's manager would.
class FireStarter : public engine::Behaviour {
public:
    engine::Ref<WeaponGeneric> weapon;
    // More than one routine in a frame shows that the limit on shots lies in the weapon and not in
    // whoever starts the routine.
    int perFrame = 1;
    void Update() override {
        for (int i = 0; i < perFrame; ++i)
            weapon->startRoutine("Fire", weapon->Fire());
    }
};

// Counts the effect message every shot sends down the weapon's hierarchy.
class ActivateCounter : public engine::Behaviour {
public:
    int count = 0;
    void Activate() { ++count; }
};
DT_REGISTER(ActivateCounter, engine::Behaviour) {
    // Ties the name "Activate" to the method, so that a message sent by name finds it.
    c.op("Activate", &ActivateCounter::Activate);
}

// Reads the weapon's status late in the frame's Update pass, after the weapon and its followers.
class StatusProbe : public engine::Behaviour {
public:
    engine::Ref<WeaponGeneric> weapon;
    // Gains one entry a frame, so the position in the list is the frame number, counted from the
    // frame in which the probe first runs.
    std::vector<WeaponStatus> seen;
    void Update() override { seen.push_back(weapon->weaponStatus); }
};
DT_REGISTER(StatusProbe, engine::Behaviour) {
    c.executionOrder(50);
}

// size is the capacity of one magazine, holders the number of magazines with the loaded one
// included, and cur the bullets in the loaded one. The maximum number of magazines keeps its
// default unless the caller sets it.
WeaponGeneric* makeWeapon(const std::string& name, int size, int holders, int cur, float fireRate) {
    GameObject* go = GameObject::create(name);
    auto* w = go->addComponent<WeaponGeneric>();
    w->isFPS = false;
    w->fireRate = fireRate;
    w->ammo.maxInHolder = size;
    w->ammo.currentHoldersNum = holders;
    w->ammo.currentAmmoInHolder = cur;
    return w;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The magazine model, the top-up and the forced reload: one table of starting counts and an operation.

struct AmmoCase {
    const char* name;
    int maxHolders, size, holders, cur;
    bool inReload;
    // The operation gets the weapon itself and not just its ammo, because AddAmmo and ForcedReload
    // belong to the weapon.
    std::function<void(WeaponGeneric&)> op;
    int wantHolders, wantCur;
    bool wantReload;
};

TEST_F(CombatTest, AmmoOperationsFollowTheMagazineArithmetic) {
    using W = WeaponGeneric&;
    // Firing the last bullet of 3 magazines leaves 2, with 10 loaded and a reload pending; from
    // the last magazine it leaves 0 and 0 with nothing to reload. AddAmmo(25) on 2 magazines with
    // 4 loaded spends 6 on filling up, makes one more magazine from the other 19 and drops 9,
    // giving 3 and 10. AddAmmo(30) from 2 full magazines gives 5 although the maximum is 3, as the
    // limit is tested before the addition and not after it.
    const std::vector<AmmoCase> cases = {
        {"decAmmo leaves the last magazine empty", 5, 10, 1, 1, false, [](W w) { w.ammo.decAmmo(); }, 0, 0,
         false},
        {"decAmmo loads the next magazine", 5, 10, 3, 1, false, [](W w) { w.ammo.decAmmo(); }, 2, 10, true},
        {"decAmmo mid-magazine", 5, 10, 3, 6, false, [](W w) { w.ammo.decAmmo(); }, 3, 5, false},
        {"decAmmo(n) still positive", 5, 10, 2, 8, false, [](W w) { w.ammo.decAmmo(3); }, 2, 5, false},
        {"decAmmo(n) to zero drops a magazine", 5, 10, 2, 3, false, [](W w) { w.ammo.decAmmo(3); }, 1, 10,
         true},
        {"incAmmo on empty starts a reload", 5, 10, 1, 0, false, [](W w) { w.ammo.incAmmo(); }, 1, 1, true},
        {"incAmmo on full does nothing", 5, 10, 1, 10, false, [](W w) { w.ammo.incAmmo(); }, 1, 10, false},
        {"incAmmo(n) has no upper clamp", 5, 10, 1, 9, false, [](W w) { w.ammo.incAmmo(4); }, 1, 13, false},
        {"addHolder from none", 5, 10, 0, 0, false, [](W w) { w.ammo.addHolder(); }, 1, 0, true},
        {"addHolder at the maximum", 5, 10, 5, 4, false, [](W w) { w.ammo.addHolder(); }, 5, 4, false},
        {"addHolder(n) passes the maximum", 5, 10, 4, 4, false, [](W w) { w.ammo.addHolder(3); }, 7, 4,
         false},
        {"delHolder keeps one", 5, 10, 2, 4, false, [](W w) { w.ammo.delHolder(); }, 1, 4, true},
        {"delHolder(n) to none", 5, 10, 2, 4, false, [](W w) { w.ammo.delHolder(2); }, 0, 4, false},
        {"AddAmmo fills and adds whole magazines", 5, 10, 2, 4, false, [](W w) { w.AddAmmo(25); }, 3, 10,
         false},
        {"AddAmmo within the magazine", 5, 10, 2, 4, false, [](W w) { w.AddAmmo(6); }, 2, 10, false},
        {"AddAmmo on an empty magazine", 5, 10, 1, 0, false, [](W w) { w.AddAmmo(3); }, 1, 3, true},
        {"AddAmmo at the magazine maximum", 3, 10, 3, 2, false, [](W w) { w.AddAmmo(30); }, 3, 10, false},
        {"AddAmmo may pass the maximum", 3, 10, 2, 10, false, [](W w) { w.AddAmmo(30); }, 5, 10, false},
        {"ForcedReload drops a partial magazine", 5, 10, 3, 4, false, [](W w) { w.ForcedReload(); }, 2, 10,
         true},
        {"ForcedReload on the last magazine", 5, 10, 1, 4, false, [](W w) { w.ForcedReload(); }, 0, -6, true},
        {"ForcedReload with a full magazine", 5, 10, 3, 10, false, [](W w) { w.ForcedReload(); }, 3, 10,
         false},
        {"ForcedReload with an empty magazine", 5, 10, 3, 0, false, [](W w) { w.ForcedReload(); }, 3, 0,
         false},
        {"ForcedReload with a reload pending", 5, 10, 3, 4, true, [](W w) { w.ForcedReload(); }, 3, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own weapon, and no frame runs between the set-up and the checks, so
        // the counts show the operation alone.
        WeaponGeneric* w = makeWeapon(c.name, c.size, c.holders, c.cur, 0.5f);
        w->ammo.maxHolders = c.maxHolders;
        w->ammo.inReload = c.inReload;
        c.op(*w);
        EXPECT_EQ(w->ammo.currentHoldersNum, c.wantHolders);
        EXPECT_EQ(w->ammo.currentAmmoInHolder, c.wantCur);
        EXPECT_EQ(w->ammo.inReload, c.wantReload);
    }
}

// ---------------------------------------------------------------------------------------------------
// The fire routine.

TEST_F(CombatTest, AtMostOneShotAFrameEvenWithoutAFireInterval) {
    WeaponGeneric* w = makeWeapon("Gun", 30, 2, 30, 0.0f);
    auto* activated = w->gameObject().addComponent<ActivateCounter>();
    auto* probe = w->gameObject().addComponent<StatusProbe>();
    // The probe has no weapon of its own to find, so it must be set before the first frame, when
    // its Update reads the status.
    probe->weapon = w;
    frames(1); // set-up
    EXPECT_EQ(w->weaponStatus, WeaponStatus::idle);
    EXPECT_EQ(w->distance, engine::Physics::kInfinity);

    auto* starter = GameObject::create("Owner")->addComponent<FireStarter>();
    starter->weapon = w;
    // With a fire interval of 0 the timing allows a shot at any moment, so only the limit of one a
    // frame can hold back the second routine.
    starter->perFrame = 2;
    frames(3);
    EXPECT_EQ(w->ammo.currentAmmoInHolder, 27); // three frames, three shots, though six routines ran
    EXPECT_EQ(activated->count, 3);
    // The status reads fire from the shot to the end of its frame, and none after it.
    ASSERT_GE(probe->seen.size(), 4u);
    // seen[0] belongs to the set-up frame; the three firing frames are 1 to 3.
    EXPECT_EQ(probe->seen[1], WeaponStatus::fire);
    EXPECT_EQ(probe->seen[3], WeaponStatus::fire);
    EXPECT_EQ(w->weaponStatus, WeaponStatus::none);
}

TEST_F(CombatTest, AnEmptiedMagazineDelaysTheNextShotByTheReloadTime) {
    GameObject* owner = GameObject::create("Owner");
    auto* manager = owner->addComponent<game::WeaponManager>();
    // One bullet is loaded out of 3 magazines, so the very first shot empties the magazine and the
    // reload delay falls between shots one and two.
    WeaponGeneric* w = makeWeapon("Gun", 10, 3, 1, 0.1f);
    w->ReloadTime = 0.5f;
    manager->weapons.push_back({"gun", w, nullptr, true});
    frames(1);
    // The weapon was created as an object of its own; the manager has attached it beneath its
    // owner by the end of the first frame.
    EXPECT_EQ(&w->transform().parent()->gameObject(), owner);

    manager->isTarget = true;
    manager->ShootDown();
    std::vector<float> shots;
    // Shots are counted by the total. The loaded count jumps from 1 up to 10 on the first shot,
    // when the next magazine moves in, while the total still falls by one.
    int bulletsBefore = w->ammo.totalBullets();
    std::vector<WeaponStatus> afterFirst;
    // 50 frames are 1 s. With a delay of about 0.6 s after the first shot and 0.1 s between the
    // later ones, there is ample time for three.
    for (int i = 0; i < 50; ++i) {
        frames(1);
        if (w->ammo.totalBullets() < bulletsBefore) shots.push_back(engine::Time::time());
        bulletsBefore = w->ammo.totalBullets();
        if (shots.size() == 1 && afterFirst.size() < 2) afterFirst.push_back(w->weaponStatus);
    }
    // An ASSERT, because the lines below index the first three shots and must not run with fewer.
    ASSERT_GE(shots.size(), 3u);
    // The shot that emptied the magazine loaded the next one and left the reload pending.
    EXPECT_EQ(w->ammo.currentHoldersNum, 2);
    // The delay is the fire interval plus the reload time, 0.1 + 0.5 = 0.6 s. Shots fall on whole
    // frames, so up to two frames of 0.02 s are allowed on top, and 1e-4 below for float rounding.
    const float gap = shots[1] - shots[0];
    EXPECT_GT(gap, 0.6f - 1e-4f);
    EXPECT_LT(gap, 0.6f + 2 * combat_test::kFrame);
    EXPECT_LT(shots[2] - shots[1], 0.1f + 2 * combat_test::kFrame); // then the plain interval again

    manager->ShootUp();
    frames(1);
    EXPECT_FALSE(manager->isShoot);
}

// The type is missile but no missile prefab is set. The weapon reports this by its object's name,
// yet still takes the bullet (5 to 4) and sends the effect message once.
TEST_F(CombatTest, AMissileWeaponWithoutATemplateLogsAndStillSpendsTheShot) {
    WeaponGeneric* w = makeWeapon("Launcher", 10, 1, 5, 0.5f);
    w->type = game::WeaponType::missile;
    auto* activated = w->gameObject().addComponent<ActivateCounter>();
    auto* starter = GameObject::create("Owner")->addComponent<FireStarter>();
    starter->weapon = w;
    frames(1);
    EXPECT_TRUE(engine::Debug::contains("Bullet object is missed! Check: Launcher"));
    EXPECT_EQ(w->ammo.currentAmmoInHolder, 4);
    EXPECT_EQ(activated->count, 1);
}

TEST_F(CombatTest, AManagerWithoutSlotsSaysSo) {
    GameObject::create("Empty Hands")->addComponent<game::WeaponManager>();
    frames(1);
    // The message carries the object's name, so a scene with several managers shows which one has
    // no weapons.
    EXPECT_TRUE(engine::Debug::contains(
        "There are no weapons attached to WeaponManager. Please check object: Empty Hands"));
}

// ---------------------------------------------------------------------------------------------------
// Targeted damage: once for every frame in which the follower reads fire.

TEST_F(CombatTest, TargetedDamageReachesThePlayerACharacterAndAVehicle) {
    // Damage to the player goes to the UIManager and not to the body that is aimed at, so one must
    // exist before the player's case runs.
    GameObject::create("Mission")->addComponent<game::UIManager>();
    GameObject* person = GameObject::create("Walker");
    auto* character = person->addComponent<game::AICharacterControl>();
    // Tough enough to take every shot of the run and live: a death would end the count.
    character->life = 1000.0f;
    GameObject* car = GameObject::create("Car");
    auto* vehicle = car->addComponent<game::DestroyFarObject>();
    // Markers sit a level or two below what they mark.
    GameObject* personMarker =
        GameObject::create("Cross", &GameObject::create("Head", &person->transform())->transform());
    GameObject* carMarker = GameObject::create("Cross", &car->transform());
    GameObject* playerBody = GameObject::create("Player");

    struct Case {
        const char* name;
        GameObject* target;
        bool isPlayer;
        // Gives the damage taken so far in points. The player's life is a fraction from 0 to 1 and
        // is scaled by 100 to compare with the others.
        std::function<float()> lost;
    };
    const std::vector<Case> cases = {
        {"player", playerBody, true, [] { return (1.0f - game::UIManager::instance->amountLife) * 100.0f; }},
        {"character", personMarker, false, [&] { return 1000.0f - character->life; }},
        {"vehicle", carMarker, false, [&] { return 100.0f - vehicle->life; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* owner = GameObject::create(std::string("Owner ") + c.name);
        auto* manager = owner->addComponent<game::WeaponManager>();
        // A single magazine of 100 outlasts the run. No magazine is swapped, so the shots are
        // simply 100 minus what is left.
        WeaponGeneric* w = makeWeapon(std::string("Gun ") + c.name, 100, 1, 100, 0.1f);
        auto* shoot = w->gameObject().addComponent<game::WeaponShoot>();
        // Decides who takes the damage: the player's life in the UIManager, or the character or
        // vehicle found above the marker.
        shoot->isPlayer = c.isPlayer;
        w->target = &c.target->transform();
        manager->weapons.push_back({"gun", w, nullptr, true});
        manager->isTarget = true;
        frames(1);
        manager->ShootDown();
        owner->addComponent<FireStarter>()->weapon = w; // a second routine a frame changes nothing
        frames(30);
        manager->ShootUp();
        // Both sources of fire must stop before the count. Two quiet frames then let the last
        // shot's damage arrive, so that shots and damage cover the same period.
        owner->getComponent<FireStarter>()->setEnabled(false);
        frames(2);
        const int shots = 100 - w->ammo.currentAmmoInHolder;
        // 30 frames are 0.6 s at one shot per 0.1 s. The bound of 4 is loose on purpose; the check
        // that follows uses the real number of shots.
        EXPECT_GE(shots, 4);
        // The follower must apply damageLife exactly once a shot: twice in a frame or one shot
        // missed would be off by a whole damageLife, far more than the tolerance.
        EXPECT_NEAR(c.lost(), static_cast<float>(shots * shoot->damageLife), 1e-3f);
    }
}
