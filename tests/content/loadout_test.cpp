// The player's loadout in the play scene, driven through the real engine headless: the wiring, the
// pistol's magazines from the saved count, the fire button, a crate shot to pieces and a pickup taken.
#include "content/playarea/LoadoutTemplates.h"
#include "content/playarea/PlayAreaProps.h"
#include "content/playarea/ShootControl.h"
#include "content/playarea/WeaponTable.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/ChangeGun.h"
#include "game/combat/MachineGun.h"
#include "game/combat/MaterialGeneric.h"
#include "game/combat/WeaponFX.h"
#include "game/combat/WeaponGeneric.h"
#include "game/combat/WeaponManager.h"
#include "game/combat/WeaponShoot.h"
#include "packages/character/MainPlayer.h"
#include "packages/vehicles/VehicleManager.h"
#include "platform/Platform.h"

#include "tests/content/PlayAreaFixture.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using content::DataError;
using content::DataFile;
using content::LoadoutTemplates;
using content::WeaponTable;
using engine::GameObject;
using game::ChangeGun;

namespace {

// Drives the loadout through the loaded play scene. Tests that need the player call load() first,
// since it saves the ownership and bullets before the scene starts, then selectPistol() to step to
// the gun, and standClear() where a shot is fired. The last two tests need no player: one
// instantiates each weapon template and compares it with the shipped table, the other feeds the
// table reader broken texts.
class LoadoutTest : public content_test::PlayAreaFixture {
protected:
    // The play scene with the pistol (and, if asked, the AK-47) owned and 36 pistol bullets saved.
    ChangeGun& load(bool ownAk = false) {
        // Saved before the scene loads, so the loadout starts from these counts. 36 bullets are
        // three magazines of 12, which the bullets text later shows as 12/3.
        engine::Prefs::setInt("PISTOL_PURCHASE", 1);
        engine::Prefs::setInt("PISTOL_AMO", 36);
        // Written as 0 when not asked for, so that whether the gun is owned never rests on what
        // the store held before.
        engine::Prefs::setInt("AK_47_PURCHASE", ownAk ? 1 : 0);
        engine::Prefs::setInt("AK_47_AMO", ownAk ? 60 : 0);
        engine_->loadSceneNow("Playarea");
        frames(1);
        EXPECT_TRUE(ChangeGun::instance);
        return *ChangeGun::instance;
    }
    // Bare hands to the pistol, as the player steps right twice.
    game::WeaponGeneric& selectPistol(ChangeGun& guns) {
        // The steps go from fists (0) over the knife (1) to the pistol (2). Firearms begin at
        // index 2, so the pistol is entry 0 of weaponGeneric.
        guns.RightGun();
        guns.RightGun();
        EXPECT_EQ(guns.currentGun, 2);
        frames(1);
        return *guns.weaponGeneric[0];
    }
    // A place on open ground, facing +z, the camera settled behind the shoulder.
    void standClear(ChangeGun& guns) {
        // Place and facing are set first, then a second and a half of frames lets the camera
        // follow. An aim ray read sooner would come from a camera still on its way.
        guns.transform().setPosition({0.0f, -100.0f, -40.0f});
        guns.transform().setEulerAngles({0.0f, 0.0f, 0.0f});
        frames(90);
    }
    // The centre is in screen coordinates, the space pointerDown and pointerUp are given, so a
    // touch there goes through the real input path.
    glm::vec2 fireButtonCentre(ChangeGun& guns) {
        return guns.Shoot->getComponent<engine::RectTransform>()->screenRect().center();
    }
};

// Checks the wiring that the other tests lean on: lists that must keep the same order, references
// that must be set, and the state the player starts in.
TEST_F(LoadoutTest, ThePlayerCarriesTheThreeFirearmsAndEveryControl) {
    ChangeGun& guns = load();
    ASSERT_TRUE(guns.weaponManager);
    const auto& slots = guns.weaponManager->weapons;
    // The sizes are asserted before the loop indexes both lists, so a short list ends the test
    // instead of being read past its end.
    ASSERT_EQ(slots.size(), 3u);
    ASSERT_EQ(guns.weaponGeneric.size(), 3u);
    const char* names[] = {"Pistol", "AK47", "MachineGun"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(guns.weaponGeneric[i]);
        // Both lists must hold the same weapon at the same place, because one number picks from
        // either: current gun 3 means slot 1, the AK47, in the manager as well.
        EXPECT_EQ(slots[i].weaponScript.get(), guns.weaponGeneric[i].get());
        EXPECT_EQ(guns.weaponGeneric[i]->gameObject().name(), names[i]);
        EXPECT_EQ(guns.weaponGeneric[i]->type, game::WeaponType::projective);
        EXPECT_TRUE(guns.weaponGeneric[i]->isFPS);
        auto* follower = guns.weaponGeneric[i]->gameObject().getComponent<game::WeaponShoot>();
        ASSERT_NE(follower, nullptr);
        // False for the guns the player carries; the template test below expects true for the
        // street guns only.
        EXPECT_FALSE(follower->isPlayer);
        // The model entry of a firearm is the weapon object itself, so showing it readies it.
        EXPECT_EQ(guns.gunsObject[i + 1].get(), &guns.weaponGeneric[i]->gameObject());
    }
    ASSERT_EQ(guns.gunsObject.size(), 4u);
    EXPECT_EQ(guns.gunsObject[0]->name(), "Knife");
    // One more icon than there are models, since the fists have an icon but nothing to hold. An
    // icon therefore sits at the gun's own index and a model at one less: the pistol, index 2, has
    // icon 2 and model 1.
    ASSERT_EQ(guns.gunsImage.size(), 5u);
    for (auto& icon : guns.gunsImage)
        EXPECT_TRUE(icon);
    EXPECT_TRUE(guns.LockImge && guns.jump && guns.Knife && guns.Shoot && guns.bulletsText);
    ASSERT_EQ(guns.Action.size(), 2u);
    EXPECT_TRUE(guns.Action[0] && guns.Action[1]);
    EXPECT_NE(guns.Shoot->getComponent<content::ShootControl>(), nullptr);
    // The three blow colliders must be triggers and start disabled. One left enabled would already
    // report contacts while the player merely stands near something.
    for (auto* box : {&guns.handCollider, &guns.legCollider, &guns.knifeCollider}) {
        ASSERT_TRUE(*box);
        EXPECT_TRUE((*box)->isTrigger());
        EXPECT_FALSE((*box)->enabled());
    }

    ASSERT_TRUE(packages::MainPlayer::instance);
    engine::Animator* animator = packages::MainPlayer::instance->animator.get();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(&animator->gameObject(), &guns.gameObject());
    // Parameters are reached by string, as "Guntype" is in the next test, so the compiler cannot
    // catch a missing or misspelt one; the failure prints the name.
    for (const char* p : {"Weapon", "Guntype", "Walk", "Forward", "Turn", "Crouch", "OnGround", "Jump",
                          "JumpLeg", "Attack", "Punch", "Kick", "Knife"})
        EXPECT_TRUE(animator->hasParameter(p)) << p;
    // The body with its blows, then the two weapon layers the loadout weighs.
    EXPECT_EQ(animator->layerCount(), 3);
    EXPECT_TRUE(animator->getCurrentStateInfo(0).isName("Grounded"));

    // Empty hands at the start: no model, the fists' icon, the melee controls.
    for (auto& model : guns.gunsObject)
        EXPECT_FALSE(model->activeSelf());
    // Index 0 shows its own icon and the first action control, while the fire button stays hidden
    // until a firearm is in hand.
    EXPECT_TRUE(guns.gunsImage[0]->enabled());
    EXPECT_TRUE(guns.Action[0]->activeSelf());
    EXPECT_FALSE(guns.Shoot->activeSelf());
}

// Each step lands on an index; the icon and the model of that index alone show, and an unowned gun
// (the machine gun here) is refused.
TEST_F(LoadoutTest, ModelsAndIconsFollowTheStepsOverTheOwnedWeapons) {
    // With the AK-47 owned, index 3 can be reached; the machine gun at index 4 is not, which gives
    // the walk an end to run into.
    ChangeGun& guns = load(/*ownAk=*/true);
    struct Step {
        bool right;
        int index;
    };
    // From 0, three steps right reach 1, 2 and 3. The fourth tries 4, is refused and must leave
    // the index at 3, not wrap round. Three steps left then lead back to 0.
    const Step steps[] = {{true, 1}, {true, 2}, {true, 3}, {true, 3}, {false, 2}, {false, 1}, {false, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.right ? "right to " : "left to ") + std::to_string(s.index));
        if (s.right)
            guns.RightGun();
        else
            guns.LeftGun();
        frames(1);
        // Asserted, because each step counts from the one before: after one wrong landing the
        // later expectations would mean nothing.
        ASSERT_EQ(guns.currentGun, s.index);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(guns.gunsImage[static_cast<std::size_t>(i)]->enabled(), i == s.index) << "icon " << i;
        // A model sits one below its gun's index. At index 0 the comparison is with -1, which no
        // model matches, so empty hands show none.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(guns.gunsObject[static_cast<std::size_t>(i)]->activeSelf(), i == s.index - 1)
                << "model " << i;
        // The fire button goes with indices 2 and up, the knife button with index 1 alone.
        EXPECT_EQ(guns.Shoot->activeSelf(), s.index >= 2);
        EXPECT_EQ(guns.Knife->activeSelf(), s.index == 1);
        EXPECT_EQ(packages::MainPlayer::instance->animator->getInteger("Guntype"), s.index);
        // Asked only of firearms: the manager's slot is the index less 2, which for the fists and
        // the knife would be negative.
        if (s.index >= 2) {
            EXPECT_EQ(guns.weaponManager->activeWeapon, s.index - 2);
        }
    }
}

// Follows one held touch from the button to the shots, the magazine, the saved count and the text,
// then checks that lifting it stops them all.
TEST_F(LoadoutTest, HoldingTheFireButtonFiresThePistolAndTheSavedCountFollows) {
    ChangeGun& guns = load();
    game::WeaponGeneric& pistol = selectPistol(guns);
    EXPECT_EQ(guns.bulletsText->text, "12/3");
    EXPECT_EQ(pistol.ammo.maxInHolder, 12);
    standClear(guns);

    engine::Transform* muzzle = pistol.transform().find("Muzzle");
    ASSERT_NE(muzzle, nullptr);
    engine::Transform* flashNode = muzzle->find("Muzzle flash");
    GameObject* flash = flashNode ? &flashNode->gameObject() : nullptr;
    ASSERT_NE(flash, nullptr);
    // The flash has to be off beforehand, or the loop below would count it as seen without a shot.
    ASSERT_FALSE(flash->activeSelf());

    const glm::vec2 at = fireButtonCentre(guns);
    engine::InputFeed::pointerDown(1, at);
    bool flashed = false;
    for (int i = 0; i < 40; ++i) { // two thirds of a second: three shots at the pistol's rate
        frames(1);
        // Gathered over every frame, since the flash may be out again by the time the loop ends.
        flashed |= flash->activeSelf();
    }
    EXPECT_TRUE(guns.isUpdateAmmo);
    EXPECT_TRUE(guns.weaponManager->isShoot);
    EXPECT_TRUE(flashed) << "the shot's Activate never reached the flash";
    // Read while the button is still held. At least one shot and at most three must have gone, so
    // 33 to 35 bullets remain.
    const int left = pistol.ammo.totalBullets();
    EXPECT_LT(left, 36);
    EXPECT_GE(left, 36 - 3);
    // While held, the saved count and the text follow the magazine.
    EXPECT_EQ(engine::Prefs::getInt("PISTOL_AMO"), left);
    // The text is the bullets in the magazine, then the number of magazines, the loaded one
    // counted. After three shots from 12/3 it reads 9/3.
    EXPECT_EQ(guns.bulletsText->text, std::to_string(pistol.ammo.currentAmmoInHolder) + "/" +
                                          std::to_string(pistol.ammo.currentHoldersNum));

    // The same pointer id as the press, so that it is this touch that ends.
    engine::InputFeed::pointerUp(1, at);
    frames(2);
    EXPECT_FALSE(guns.isUpdateAmmo);
    EXPECT_FALSE(guns.weaponManager->isShoot);
    // A second is over three times the gap between shots, so a trigger still held would show in
    // the count.
    frames(60);
    EXPECT_EQ(pistol.ammo.totalBullets(), left) << "the pistol kept firing after the release";
}

// Takes a shot from the aim to the damage: the crate is laid on the camera's ray, worn down by the
// pistol and replaced by its wreck.
TEST_F(LoadoutTest, ACrateInTheAimIsShotToPieces) {
    ChangeGun& guns = load();
    selectPistol(guns);
    standClear(guns);

    // The aim passes over the shoulder along the player's facing.
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    // A ray through the middle of the screen. The dot product above 0.99 keeps it within about 8
    // degrees of the player's facing.
    const engine::Ray aim = cam->screenPointToRay(glm::vec3(
        static_cast<float>(cam->pixelWidth() / 2), static_cast<float>(cam->pixelHeight() / 2), 0.0f));
    EXPECT_GT(glm::dot(aim.direction, guns.transform().forward()), 0.99f);

    // One of the scene's own crates is moved instead of a new one made, so the durability and
    // wreck tested are those the props were given.
    GameObject* crate = GameObject::find("Crate 0");
    ASSERT_NE(crate, nullptr);
    auto* material = crate->getComponent<game::MaterialGeneric>();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->durability, content::PlayAreaProps::kCrateDurability);
    EXPECT_EQ(material->wreck.name, LoadoutTemplates::kCrateWreck);
    // Done after the camera has settled, as the ray is read once and a later drift would carry the
    // aim off the crate. Twelve units along it puts the crate in front of the muzzle.
    crate->transform().setPosition(aim.origin + aim.direction * 12.0f);
    frames(2);

    // The reference turns false once the object is destroyed, which the loop waits for; the plain
    // pointer could not tell and must not be used after that.
    engine::Ref<GameObject> target(crate);
    auto* shoot = guns.Shoot->getComponent<content::ShootControl>();
    // Pressed straight on the control; the path from a touch to the button has its own test above.
    shoot->press();
    // 60 durability, 25 a shot: three shots, 0.3 s apart.
    for (int i = 0; i < 120 && target; ++i)
        frames(1);
    // Let go as soon as the crate is gone, before the next shot falls due. Durability runs 60, 35,
    // 10, then below zero, so exactly three of the 36 bullets are spent and 33 remain.
    shoot->release();
    EXPECT_FALSE(target) << "the crate took the shots and stood";
    EXPECT_EQ(guns.weaponGeneric[0]->ammo.totalBullets(), 33);
    // A copy carries its template's name with "(Clone)" added, so finding that name shows the
    // wreck was made.
    EXPECT_NE(GameObject::find(std::string(LoadoutTemplates::kCrateWreck) + "(Clone)"), nullptr);
}

TEST_F(LoadoutTest, WalkingOntoAnAmmunitionBoxTakesIt) {
    ChangeGun& guns = load();
    game::WeaponGeneric& pistol = selectPistol(guns);
    ASSERT_EQ(pistol.ammo.totalBullets(), 36);
    GameObject* box = GameObject::find("AmmoBox 0");
    ASSERT_NE(box, nullptr);
    engine::Ref<GameObject> pickup(box);
    // The player is set down on the box itself, and the frames after it give the pickup time to
    // act.
    guns.transform().setPosition(box->transform().position());
    frames(10);
    EXPECT_FALSE(pickup) << "the box is still there";
    // A full magazine in: the box's bullets make one more.
    EXPECT_EQ(pistol.ammo.totalBullets(), 36 + LoadoutTemplates::kAmmoBoxBullets);
}

// Expected values are read from the shipped table, so retuning a gun there does not break the
// test; only the pistol's magazine size and the order of the fire rates are fixed here.
TEST_F(LoadoutTest, EveryWeaponTemplateIsTunedFromTheTable) {
    const WeaponTable& table = WeaponTable::shipped();
    EXPECT_EQ(table.pistol.maxInHolder, 12);
    // A smaller value is a faster gun, the rate being the wait between shots: the machine gun is
    // quickest, the pistol slowest.
    EXPECT_LT(table.machineGun.fireRate, table.ak47.fireRate);
    EXPECT_LT(table.ak47.fireRate, table.pistol.fireRate);
    // The street flag settles several expectations at once: a street gun has isFPS off, isPlayer
    // on and full magazines, a player's gun the opposite with no bullets yet.
    struct Case {
        const char* name;
        const content::WeaponTuning* tuning;
        bool street;
        game::WeaponType type;
    };
    const Case cases[] = {
        {LoadoutTemplates::kPistol, &table.pistol, false, game::WeaponType::projective},
        {LoadoutTemplates::kAK47, &table.ak47, false, game::WeaponType::projective},
        {LoadoutTemplates::kMachineGun, &table.machineGun, false, game::WeaponType::projective},
        {LoadoutTemplates::kStreetGun, &table.streetGun, true, game::WeaponType::projective},
        {LoadoutTemplates::kStreetLauncher, &table.rocket, true, game::WeaponType::missile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The copies are left in the scene, because the checks after the loop find the machine gun
        // and the launcher by their copy names.
        GameObject* gun = engine::instantiate(c.name);
        ASSERT_NE(gun, nullptr);
        auto* w = gun->getComponent<game::WeaponGeneric>();
        ASSERT_NE(w, nullptr);
        // Exact comparison suits these floats: the template must take the table's number as it is,
        // with nothing computed in between.
        EXPECT_EQ(w->fireRate, c.tuning->fireRate);
        EXPECT_EQ(w->ReloadTime, c.tuning->ReloadTime);
        EXPECT_EQ(w->spread, c.tuning->spread);
        EXPECT_EQ(w->damage, c.tuning->damage);
        EXPECT_EQ(w->ammo.maxInHolder, c.tuning->maxInHolder);
        EXPECT_EQ(w->ammo.maxHolders, c.tuning->maxHolders);
        EXPECT_EQ(w->type, c.type);
        EXPECT_EQ(w->isFPS, !c.street);
        // Street guns come loaded; the player's fill from the saved count.
        EXPECT_EQ(w->ammo.totalBullets(), c.street ? c.tuning->maxInHolder * c.tuning->maxHolders : 0);
        auto* follower = gun->getComponent<game::WeaponShoot>();
        ASSERT_NE(follower, nullptr);
        EXPECT_EQ(follower->isPlayer, c.street);
        EXPECT_EQ(follower->damageLife, c.tuning->damageLife);
        EXPECT_NE(gun->getComponent<game::WeaponFX>(), nullptr);
        EXPECT_GE(gun->getComponentsInChildren<engine::MeshRenderer>().size(),
                  2u); // a model, not a bare point
        // Asserted before it is followed. The shots' origin must be the child named Muzzle, the
        // same name the firing test looks up to find the flash.
        ASSERT_TRUE(w->customEmmiter);
        EXPECT_EQ(w->customEmmiter->gameObject().name(), "Muzzle");
    }
    GameObject* mg = GameObject::find(std::string(LoadoutTemplates::kMachineGun) + "(Clone)");
    ASSERT_NE(mg, nullptr);
    auto* follower = mg->getComponent<game::WeaponShoot>();
    ASSERT_TRUE(follower->MG);
    EXPECT_EQ(follower->MG->speed, table.machineGun.barrelSpeed);
    // Without this, a barrel speed of zero on both sides would pass the comparison above.
    EXPECT_GT(follower->MG->speed, 0.0f);

    GameObject* launcher = GameObject::find(std::string(LoadoutTemplates::kStreetLauncher) + "(Clone)");
    const engine::Prefab rocket = launcher->getComponent<game::WeaponGeneric>()->missile;
    EXPECT_EQ(rocket.name, LoadoutTemplates::kRocket);
    // Making a copy shows that the missile's name leads to a real template, which comparing names
    // alone would not; the copy also needs a body for physics to move.
    GameObject* shell = engine::instantiate(rocket);
    ASSERT_NE(shell, nullptr);
    EXPECT_NE(shell->getComponent<engine::Rigidbody>(), nullptr);
}

TEST_F(LoadoutTest, TableErrorsNameTheFileAndTheField) {
    // One valid entry serves all five weapons, so a case differs from a good table by a single
    // change. It leaves out the optional fields.
    const std::string entry =
        R"({"fireRate": 0.3, "ReloadTime": 1, "spread": 0, "damage": 10, "distance": 50, "maxInHolder": 12,
            "maxHolders": 5, "damageLife": 2})";
    // Builds a whole table around the given pistol text. Without the rocket its leading comma goes
    // too, so the text stays valid JSON and the error is about the missing entry.
    auto table = [&](const std::string& pistol, bool withRocket = true) {
        return R"({"pistol": )" + pistol + R"(, "ak47": )" + entry + R"(, "machineGun": )" + entry +
               R"(, "streetGun": )" + entry + (withRocket ? R"(, "rocket": )" + entry : std::string()) + "}";
    };
    // Alters the pistol's entry alone, which is why these messages name pistol. The text to
    // replace must occur in the entry letter for letter; otherwise find gives npos and replace
    // throws.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string s = entry;
        s.replace(s.find(from), from.size(), to);
        return table(s);
    };
    struct Case {
        std::string text;
        const char* message;
    };
    // Taking out the fire rate removes its comma as well, so the reader meets a missing field and
    // not broken JSON. The bounds differ by field: zero is refused for the fire rate but allowed
    // for the spread.
    const Case cases[] = {
        {"[", "weapons.json: not valid JSON"},
        // Well-formed, but no number type holds it.
        {R"({"pistol": 7777e77777})", "weapons.json: not valid JSON"},
        {table(entry, false), "weapons.json: rocket: missing"},
        {with(R"("fireRate": 0.3)", R"("fireRate": 0)"),
         "weapons.json: pistol.fireRate: expected more than 0"},
        {with(R"("fireRate": 0.3, )", ""), "weapons.json: pistol.fireRate: missing"},
        {with(R"("spread": 0)", R"("spread": -0.5)"),
         "weapons.json: pistol.spread: expected 0 or more, found -0.5"},
        {with(R"("maxInHolder": 12)", R"("maxInHolder": 0)"),
         "weapons.json: pistol.maxInHolder: expected at least 1"},
        {with(R"("maxHolders": 5)", R"("maxHolders": 2.5)"),
         "weapons.json: pistol.maxHolders: expected a whole number"},
        {with(R"("damage": 10)", R"("damage": "lots")"), "weapons.json: pistol.damage: expected a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            WeaponTable::read(DataFile("weapons.json", c.text));
            // Reached only when the reader accepted the bad text. It records the failure and lets
            // the remaining cases run.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const DataError& e) {
            // Looks for the message within the error's text, so the reader may add detail such as
            // the value it found.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // The unaltered entry must read, which shows that the errors above came from the one change in
    // each case.
    const WeaponTable good = WeaponTable::read(DataFile("weapons.json", table(entry)));
    EXPECT_EQ(good.pistol.maxInHolder, 12);
    EXPECT_EQ(good.rocket.missileSpeed, 0.0f); // optional, absent
    // The shipped table reads without error.
    EXPECT_NO_THROW(WeaponTable::load());
}

} // namespace
