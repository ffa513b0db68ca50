/*
 * Drives the player's weapon selection and checks that the icons, models, controls, animation
 * parameters, bullet text and saved bullets agree with it. The selection is one index: 0 is bare
 * hands, 1 the knife, and 2 to 4 the pistol, the AK and the machine gun. Loadout builds the scene,
 * own() writes the purchases to the store, and a frame then lets the components start before a
 * test steps or sets the index. ChangeGun keeps the selection, while WeaponManager keeps the
 * active firearm as a slot numbered from 0, two below the index.
 */
#include "combat_fixture.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/AddNearestEnemy.h"
#include "game/combat/ChangeGun.h"
#include "game/combat/GetNearestEnemy.h"
#include "game/combat/WeaponManager.h"
#include "game/missions/UIManager.h"
#include "packages/character/MainPlayer.h"

using combat_test::CombatTest;
using engine::GameObject;
using engine::Prefs;
using game::ChangeGun;

namespace {

// The player's loadout as a scene lays it out: icons, models (the firearms' own objects), controls,
// three firearms in a manager, and the character's state machine.
struct Loadout {
    ChangeGun* guns = nullptr;
    game::WeaponManager* manager = nullptr;
    engine::Animator* animator = nullptr;
    GameObject* player = nullptr;

    // The sizes are the magazine capacities of the pistol, the AK and the machine gun, in that
    // order. They decide how a saved bullet total splits into magazines.
    explicit Loadout(std::array<int, 3> sizes = {12, 30, 50}) {
        player = GameObject::create("Player");
        player->setTag("Player");
        animator = player->addComponent<engine::Animator>();
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->addFloat("Weapon").addInteger("Guntype").addBool("Walk");
        controller->addLayer("Base").addState("Grounded");
        // The two extra layers start at weight 0, so a weight of 1 seen later must come from a
        // selection.
        controller->addLayer("Arms", 0.0f).addState("Hold");
        controller->addLayer("Aim", 0.0f).addState("Hold");
        animator->setController(controller);
        player->addComponent<packages::MainPlayer>();
        player->addComponent<game::GetNearestEnemy>();

        manager = GameObject::create("Hand", &player->transform())->addComponent<game::WeaponManager>();
        GameObject* ui = GameObject::create("Controls");
        guns = ui->addComponent<ChangeGun>();
        // Five icons, one for each index from 0 to 4, so an icon's position in the list is the
        // selection index itself.
        for (int i = 0; i < 5; ++i)
            guns->gunsImage.push_back(
                GameObject::create("Icon", &ui->transform())->addComponent<engine::Image>());
        guns->LockImge = GameObject::create("Lock", &ui->transform())->addComponent<engine::Image>();
        guns->bulletsText = GameObject::create("Bullets", &ui->transform())->addComponent<engine::Text>();
        guns->Action = {GameObject::create("Punch"), GameObject::create("Kick")};
        guns->Knife = GameObject::create("Stab");
        guns->Shoot = GameObject::create("Fire");
        // Bare hands have no model, so the knife comes first here and a model sits at its index
        // minus 1.
        guns->gunsObject.push_back(GameObject::create("KnifeModel"));
        const char* names[] = {"Pistol", "AK47", "MachineGun"};
        // A firearm goes into three lists in the same order. That keeps index - 2 valid for both
        // weaponGeneric and the manager's slots; adding one out of step would show one gun and
        // fire another.
        for (int i = 0; i < 3; ++i) {
            GameObject* gun = GameObject::create(names[i]);
            auto* w = gun->addComponent<game::WeaponGeneric>();
            w->isFPS = false;
            w->fireRate = 0.1f;
            w->ammo.maxInHolder = sizes[static_cast<std::size_t>(i)];
            guns->gunsObject.push_back(gun);
            guns->weaponGeneric.push_back(w);
            manager->weapons.push_back({names[i], w, nullptr, true});
        }
        guns->weaponManager = manager;
    }
    // Takes the selection index and is valid for firearms only, 2 to 4; a lower index would run
    // off the front of the list.
    game::WeaponGeneric& weapon(int index) const {
        return *guns->weaponGeneric[static_cast<std::size_t>(index - 2)];
    }
    // Returns the highest enabled icon, or -1 when none is shown.
    int shownIcon() const {
        int shown = -1;
        for (int i = 0; i < 5; ++i)
            if (guns->gunsImage[static_cast<std::size_t>(i)]->enabled()) shown = i;
        return shown;
    }
    // Valid from 1 to 4. Index 0 has no model, so callers must leave it out.
    bool modelShown(int index) const {
        return guns->gunsObject[static_cast<std::size_t>(index - 1)]->activeSelf();
    }
    std::string text() const { return guns->bulletsText->text; }
};

// Writes all three flags, the zeros too, so a purchase from an earlier case in the same test
// cannot linger in the store.
void own(bool pistol, bool ak, bool machineGun) {
    Prefs::setInt("PISTOL_PURCHASE", pistol ? 1 : 0);
    Prefs::setInt("AK_47_PURCHASE", ak ? 1 : 0);
    Prefs::setInt("SINGLE_MACHINEGUN_PURCHASE", machineGun ? 1 : 0);
}

} // namespace

TEST_F(CombatTest, TheSceneOpensBareHandedWithNoModelShown) {
    Loadout l;
    frames(1);
    EXPECT_EQ(ChangeGun::instance.get(), l.guns);
    EXPECT_EQ(l.shownIcon(), 0);
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(l.modelShown(i));
    EXPECT_TRUE(l.guns->Action[0]->activeSelf());
    EXPECT_FALSE(l.guns->Shoot->activeSelf());
}

TEST_F(CombatTest, SavedBulletsLoadIntoMagazinesAndSaveBackTheSame) {
    struct Case {
        const char* name;
        int saved, size;
        const char* wantText;
        int wantSaved;
    };
    // The text reads loaded bullets, then magazines with the loaded one included. A remainder goes
    // into the loaded magazine: 25 in tens is 5 + 10 + 10, shown as 5/3. In the last case 2
    // magazines with 4 loaded save as 10 + 4 = 14.
    const Case cases[] = {
        {"36 of 12", 36, 12, "12/3", 36},
        {"25 of 10", 25, 10, "5/3", 25},
        {"7 of 10", 7, 10, "7/1", 7},
        {"none saved keeps the magazine", 0, 10, "4/2", 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loadout l({c.size, 30, 50});
        own(true, false, false);
        Prefs::setInt("PISTOL_AMO", c.saved);
        // These counts show through only when nothing is saved; a saved total replaces them.
        l.weapon(2).ammo.currentHoldersNum = 2;
        l.weapon(2).ammo.currentAmmoInHolder = 4;
        frames(1);
        l.guns->currentGun = 1;
        l.guns->RightGun();
        EXPECT_EQ(l.guns->currentGun, 2);
        EXPECT_EQ(l.text(), c.wantText);
        EXPECT_FALSE(l.guns->LockImge->enabled());
        l.guns->UpdateAmmoData();
        EXPECT_EQ(Prefs::getInt("PISTOL_AMO"), c.wantSaved);
        // The next case builds another player and another ChangeGun, and ChangeGun::instance has
        // room for one, so both are removed first.
        engine::destroy(l.player);
        engine::destroy(l.guns->gameObject());
        frames(1);
    }
}

TEST_F(CombatTest, OneShotWithTheFireControlHeldIsSavedThatFrame) {
    Loadout l;
    own(true, false, false);
    Prefs::setInt("PISTOL_AMO", 36);
    frames(1);
    // Two steps are needed: bare hands to the knife, then the knife to the pistol.
    l.guns->RightGun();
    l.guns->RightGun();
    ASSERT_EQ(l.guns->currentGun, 2);
    EXPECT_TRUE(l.modelShown(2));
    EXPECT_EQ(l.manager->activeWeapon, 0);
    EXPECT_EQ(l.text(), "12/3");
    frames(1);

    // Press: the loadout watches the bullets, the manager starts shooting.
    l.guns->UpdateAmmo();
    // Both objects must hear the press and the release: the manager fires the gun, and ChangeGun
    // copies the new count to the text and the store.
    l.guns->ShootDown();
    l.manager->ShootDown();
    frames(1);
    // Fire is held for one frame of 0.02 s, well under the 0.1 s fire interval, so exactly one
    // bullet goes: 36 becomes 35 and 12/3 becomes 11/3.
    l.manager->ShootUp();
    frames(1);
    EXPECT_EQ(Prefs::getInt("PISTOL_AMO"), 35);
    EXPECT_EQ(l.text(), "11/3");
    l.guns->ShootUp();
    EXPECT_FALSE(l.guns->isUpdateAmmo);
}

TEST_F(CombatTest, SelectionSetsTheCharactersWeaponParametersAndLayers) {
    Loadout l;
    own(true, true, true);
    frames(1);
    struct Step {
        int index;
        float weight;
    };
    // The pistol and the AK raise both layers; the machine gun and the knife lower them. The order
    // matters: going from 3 to 4 proves that the weights return to 0, and ending on 1 sets up the
    // knife checks after the loop.
    for (Step s : {Step{2, 1.0f}, Step{3, 1.0f}, Step{4, 0.0f}, Step{1, 0.0f}}) {
        SCOPED_TRACE(s.index);
        l.guns->currentGun = s.index;
        // Writing currentGun alone changes nothing on screen; showGun applies it and records it in
        // lastGun.
        l.guns->showGun();
        EXPECT_FLOAT_EQ(l.animator->getFloat("Weapon"), static_cast<float>(s.index));
        EXPECT_EQ(l.animator->getInteger("Guntype"), s.index);
        EXPECT_FLOAT_EQ(l.animator->getLayerWeight(1), s.weight);
        EXPECT_FLOAT_EQ(l.animator->getLayerWeight(2), s.weight);
        EXPECT_EQ(l.shownIcon(), s.index);
        EXPECT_EQ(l.guns->lastGun, s.index);
    }
    EXPECT_TRUE(l.guns->Knife->activeSelf());
    EXPECT_FALSE(l.guns->bulletsText->enabled());
}

TEST_F(CombatTest, SteppingSkipsFirearmsThatAreNotOwned) {
    struct Case {
        const char* name;
        bool pistol, ak, machineGun;
        int from;
        bool right;
        int want;
    };
    // The two directions differ. A step right tries only the next firearm and stays put if it is
    // not owned, even when a later one is. A step left passes over unowned firearms until it
    // reaches an owned one or the knife, which needs no purchase: from 4 with no pistol or AK it
    // lands on 1.
    const Case cases[] = {
        {"right stops below an unowned AK", true, false, true, 2, true, 2},
        {"right onto an owned AK", true, true, false, 2, true, 3},
        {"right at the top re-applies the top", true, true, true, 4, true, 4},
        {"left onto an owned AK", true, true, true, 4, false, 3},
        {"left over an unowned AK lands on the pistol", true, false, true, 4, false, 2},
        {"left over two unowned lands on the knife", false, false, true, 4, false, 1},
        {"left onto an unowned pistol lands on the knife", false, true, true, 3, false, 1},
        {"left at the bottom stays on bare hands", false, false, false, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loadout l;
        own(c.pistol, c.ak, c.machineGun);
        frames(1);
        l.guns->currentGun = c.from;
        l.guns->showGun();
        if (c.right)
            l.guns->RightGun();
        else
            l.guns->LeftGun();
        EXPECT_EQ(l.guns->currentGun, c.want);
        // What the index says is what the player sees.
        EXPECT_EQ(l.shownIcon(), c.want);
        EXPECT_EQ(l.guns->lastGun, c.want);
        // Bare hands have no model to check, and only indices from 2 up have a manager slot.
        if (c.want >= 1) {
            EXPECT_TRUE(l.modelShown(c.want));
        }
        if (c.want >= 2) {
            EXPECT_EQ(l.manager->activeWeapon, c.want - 2);
        }
        EXPECT_FALSE(l.guns->LockImge->enabled());
        engine::destroy(l.player);
        engine::destroy(l.guns->gameObject());
        frames(1);
    }
}

TEST_F(CombatTest, InMission13TheMachineGunTargetsVehicles) {
    Loadout l;
    own(true, true, true);
    auto* ui = GameObject::create("Mission Control")->addComponent<game::UIManager>();
    frames(1);
    // No frame runs after this, so the level and the mission flag are read at the moment a gun is
    // selected.
    Prefs::setInt("Level", 13);
    ui->onMission = true;
    auto* nearest = l.player->getComponent<game::GetNearestEnemy>();
    GameObject* walker = GameObject::create("Walker");
    // A person is put in both lists to show that switching the target to vehicles also clears
    // those already gathered under the old tag.
    nearest->enemies.push_back(&walker->transform());
    nearest->inViewEnemies.push_back(&walker->transform());
    game::AddNearestEnemy::nearestEnemy = "Human";

    l.guns->currentGun = 3;
    l.guns->showGun();
    l.guns->RightGun();
    EXPECT_EQ(l.guns->currentGun, 4);
    EXPECT_EQ(game::AddNearestEnemy::nearestEnemy, "Vehicle");
    EXPECT_TRUE(nearest->enemies.empty());
    EXPECT_TRUE(nearest->inViewEnemies.empty());

    l.guns->LeftGun();
    EXPECT_EQ(game::AddNearestEnemy::nearestEnemy, "Human");

    // Bare hands and the knife leave the tag as it was.
    game::AddNearestEnemy::nearestEnemy = "Vehicle";
    l.guns->currentGun = 2;
    l.guns->LeftGun();
    EXPECT_EQ(l.guns->currentGun, 1);
    EXPECT_EQ(game::AddNearestEnemy::nearestEnemy, "Vehicle");

    // Out of a mission the machine gun hunts people.
    ui->onMission = false;
    l.guns->currentGun = 3;
    l.guns->RightGun();
    EXPECT_EQ(game::AddNearestEnemy::nearestEnemy, "Human");
    // The tag is static and outlives this test's engine, so it is put back even if the check above
    // failed.
    game::AddNearestEnemy::nearestEnemy = "Human";
}

TEST_F(CombatTest, ChangeWeaponRefusesAnEmptyFirearm) {
    Loadout l;
    frames(1);
    l.guns->currentGun = 2;
    l.guns->EnableGuns();
    EXPECT_TRUE(l.weapon(2).gameObject().activeSelf());
    // Only the loaded count is cleared. That is enough for slot 1, the AK, to be refused, and the
    // pistol stays active and visible.
    l.weapon(3).ammo.currentAmmoInHolder = 0;
    l.manager->ChangeWeapon(1);
    EXPECT_EQ(l.manager->activeWeapon, 0);
    EXPECT_FALSE(l.weapon(3).gameObject().activeSelf());
    l.manager->ChangeWeapon(2);
    EXPECT_EQ(l.manager->activeWeapon, 2);
    EXPECT_TRUE(l.weapon(4).gameObject().activeSelf());
    EXPECT_FALSE(l.weapon(2).gameObject().activeSelf());
}

TEST_F(CombatTest, EarnedBulletsAreSavedAndReloaded) {
    Loadout l;
    own(false, true, false);
    Prefs::setInt("AK_47_AMO", 30);
    frames(1);
    l.guns->currentGun = 3;
    l.guns->showGun();
    EXPECT_EQ(l.text(), "30/1");
    // 30 + 45 = 75 is saved and then split again as on loading: 15 loaded plus two magazines of
    // 30, hence 15/3 and not a full magazine on top.
    l.guns->EarnBullets(45);
    EXPECT_EQ(Prefs::getInt("AK_47_AMO"), 75);
    EXPECT_EQ(l.text(), "15/3");
}
