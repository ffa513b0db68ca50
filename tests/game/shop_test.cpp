// The weapon shop screen and the in-play ammunition panel on a real store in a temp folder, driven
// through the command language by their registered names: prices and packs, money that does not
// cover a price, weapons bought once, the click sound, the pages and the displays.
#include "MissionWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/console/CommandRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/BGSound.h"
#include "game/shop/AmmoStore.h"
#include "game/shop/WeaponStore.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using engine::GameObject;
using engine::Prefs;
using missiontest::PlatformAndStore;

namespace {

// Both stores sit on the one object "Shop" and read and write the same Prefs keys, so a test
// chooses between them by component name alone. The raw pointers own nothing: they refer to
// objects made under the engine and must not be used once TearDown has reset it, or once a test
// has destroyed the object.
class ShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::setEcho(false);
        engine_ = std::make_unique<engine::Engine>();
        // As a scene builds it: the components wake once every reference is set.
        engine::Engine::BuildScope scope;
        GameObject* sound = GameObject::create("ForSound");
        auto* bg = sound->addComponent<game::BGSound>();
        click_ = sound->addComponent<engine::AudioSource>();
        click_->clip = engine::AudioClip::tone(880.0f, 0.5f, 0.5f);
        click_->playOnAwake = false;
        // The fixture hands this source to BGSound only; neither store gets a reference to it. The
        // test that destroys "ForSound" depends on this.
        bg->BT_Sound = click_;

        GameObject* shop = GameObject::create("Shop");
        weapons_ = shop->addComponent<game::WeaponStore>();
        ammo_ = shop->addComponent<game::AmmoStore>();
        weaponPage_ = GameObject::create("WeaponPage");
        ammoPage_ = GameObject::create("AmmoPage");
        weapons_->Weapon = weaponPage_;
        weapons_->Ammo = ammoPage_;
        // Markers and pictures run in parallel, and the index is the shop entry: 0 knife, 1
        // pistol, 2 AK, 3 machine gun, 4 rocket launcher. The picks table further down uses the
        // same numbers.
        for (int i = 0; i < 5; ++i) {
            weapons_->BlackImage.emplace_back(GameObject::create("Marker")->addComponent<engine::Image>());
            weapons_->weaponImage.emplace_back(GameObject::create("Picture")->addComponent<engine::Image>());
        }
        auto text = [](const char* name) { return GameObject::create(name)->addComponent<engine::Text>(); };
        weapons_->TotalCoins = text("TotalCoins");
        weapons_->GunPriceText = text("GunPriceText");
        // A text no store would write, so a test can tell an untouched price from one that was
        // set.
        weapons_->GunPriceText->text = "from the scene";
        weapons_->pistolAmmoText = text("Pistol");
        weapons_->ak47AmmoText = text("AK");
        weapons_->machineGunAmmoText = text("MG");
        weapons_->RPGAmmoText = text("RPG");
        ammo_->TotalCoins = text("PanelCoins");
        ammo_->pistolAmmoText = text("PanelPistol");
        ammo_->ak47AmmoText = text("PanelAK");
        ammo_->machineGunAmmoText = text("PanelMG");
    }
    // The engine goes first, while platform_ still stands, because platform_ is a member and lives
    // until the fixture itself is destroyed.
    void TearDown() override { engine_.reset(); }

    // One line of the command language; the test fails on a line the language refuses.
    void run(const std::string& line) {
        // Each line gets a fresh runner, so nothing carries over from one call to the next. Both
        // output streams are captured and appear only in the message of a failed check. A result
        // of 0 counts as accepted.
        std::ostringstream out, err;
        engine::CommandRunner runner(out, err);
        std::istringstream in(line + "\n");
        EXPECT_EQ(runner.runScript(in), 0) << line << "\n" << out.str() << err.str();
    }
    // Calls `op` of the shop's `component` and says whether the click sounded.
    bool press(const std::string& component, const std::string& op) {
        // Stopping first keeps a click still sounding from an earlier press from counting for this
        // one. No frame runs between the call and the check, so the answer belongs to this
        // operation alone.
        click_->stop();
        run("call \"Shop\"/" + component + "." + op);
        return click_->isPlaying();
    }

    // Declared before engine_, so it is built first and destroyed last, as members go in reverse
    // order.
    PlatformAndStore platform_;
    std::unique_ptr<engine::Engine> engine_;
    engine::AudioSource* click_ = nullptr;
    game::WeaponStore* weapons_ = nullptr;
    game::AmmoStore* ammo_ = nullptr;
    GameObject* weaponPage_ = nullptr;
    GameObject* ammoPage_ = nullptr;
};

// One row per weapon: the operation to call, the Prefs key that becomes 1 once the weapon is
// owned, and the price. The fixture sets no prices, so these are the ones the component starts
// with.
struct WeaponSale {
    const char* op;
    const char* key;
    int price;
};
const WeaponSale kWeaponSales[] = {
    {"PistolBuyBT", "PISTOL_PURCHASE", 2100},
    {"AK47BuyBT", "AK_47_PURCHASE", 3000},
    {"MachineGunBuyBT", "SINGLE_MACHINEGUN_PURCHASE", 3500},
    {"RPGBuyBT", "RPG_PURCHASE", 4000},
};

// The three stages build on each other: the refused purchase must leave the key unset for the
// second to succeed, and the second makes the weapon owned for the third. For the pistol, 2099
// stays 2099, then 2100 becomes 0, then 100000 stays 100000. Each row has its own key, so all rows
// can share one store.
TEST_F(ShopTest, EachWeaponSellsOnceAtItsPriceAndTooLittleMoneyChangesNothing) {
    for (const WeaponSale& s : kWeaponSales) {
        SCOPED_TRACE(s.op);
        // One short: the click, and nothing else.
        Prefs::setInt("Total_Money", s.price - 1);
        EXPECT_TRUE(press("WeaponStore", s.op));
        EXPECT_EQ(Prefs::getInt("Total_Money"), s.price - 1);
        EXPECT_EQ(Prefs::getInt(s.key), 0);
        // getInt also gives 0 for a key that was never written; hasKey shows that the refused
        // purchase wrote nothing at all.
        EXPECT_FALSE(Prefs::hasKey(s.key));

        // Exactly the price: bought, and nothing left.
        Prefs::setInt("Total_Money", s.price);
        EXPECT_TRUE(press("WeaponStore", s.op));
        EXPECT_EQ(Prefs::getInt("Total_Money"), 0);
        EXPECT_EQ(Prefs::getInt(s.key), 1);

        // Owned: not even the click, and the money stays.
        Prefs::setInt("Total_Money", 100000);
        EXPECT_FALSE(press("WeaponStore", s.op));
        EXPECT_EQ(Prefs::getInt("Total_Money"), 100000);
        EXPECT_EQ(Prefs::getInt(s.key), 1);
    }
}

// The component is part of the row because both stores have operations of the same name, and the
// pistol pack differs between them: 5 rounds in one, 10 in the other.
struct AmmoSale {
    const char* component;
    const char* op;
    const char* key;
    int price;
    int pack;
};
const AmmoSale kAmmoSales[] = {
    {"WeaponStore", "PistolAmmoBuyBT", "PISTOL_AMO", 100, 5},
    {"WeaponStore", "AK47AmmoBuyBT", "AK_47_AMO", 500, 25},
    {"WeaponStore", "MachineGunAmmoBuyBT", "SINGLE_MACHINEGUN_AMO", 1000, 50},
    {"WeaponStore", "RPGAmmoBuyBT", "RPG_AMO", 200, 2},
    {"AmmoStore", "PistolAmmoBuyBT", "PISTOL_AMO", 100, 10},
    {"AmmoStore", "AK47AmmoBuyBT", "AK_47_AMO", 500, 25},
    {"AmmoStore", "MachineGunAmmoBuyBT", "SINGLE_MACHINEGUN_AMO", 1000, 50},
};

TEST_F(ShopTest, EachPackAddsItsBulletsForItsPriceAndTooLittleMoneyIsSilent) {
    for (const AmmoSale& s : kAmmoSales) {
        SCOPED_TRACE(std::string(s.component) + "." + s.op);
        // Set again for each row, since the AmmoStore rows use keys that earlier rows have already
        // filled.
        Prefs::setInt(s.key, 13);
        Prefs::setInt("Total_Money", s.price - 1);
        EXPECT_FALSE(press(s.component, s.op));
        EXPECT_EQ(Prefs::getInt("Total_Money"), s.price - 1);
        EXPECT_EQ(Prefs::getInt(s.key), 13);

        // Enough for two packs and 7 over, so a wrong price shows up in the remainder. For the RPG
        // row 407 becomes 207 and then 7, while the rounds go from 13 to 15 to 17. The second
        // press shows that packs, unlike weapons, can be bought again.
        Prefs::setInt("Total_Money", s.price * 2 + 7);
        EXPECT_TRUE(press(s.component, s.op));
        EXPECT_EQ(Prefs::getInt("Total_Money"), s.price + 7);
        EXPECT_EQ(Prefs::getInt(s.key), 13 + s.pack);
        EXPECT_TRUE(press(s.component, s.op));
        EXPECT_EQ(Prefs::getInt("Total_Money"), 7);
        EXPECT_EQ(Prefs::getInt(s.key), 13 + 2 * s.pack);
    }
}

TEST_F(ShopTest, TheSameHundredBuysFivePistolRoundsInTheShopAndTenInThePanel) {
    // The purse covers exactly one pack from each store: 36 + 5 = 41 with 100 left, then 41 + 10 =
    // 51 with nothing left.
    Prefs::setInt("Total_Money", 200);
    Prefs::setInt("PISTOL_AMO", 36);
    press("WeaponStore", "PistolAmmoBuyBT");
    EXPECT_EQ(Prefs::getInt("PISTOL_AMO"), 41);
    press("AmmoStore", "PistolAmmoBuyBT");
    EXPECT_EQ(Prefs::getInt("PISTOL_AMO"), 51);
    EXPECT_EQ(Prefs::getInt("Total_Money"), 0);
}

TEST_F(ShopTest, BulletsWaitUnderTheKeyOfAGunNotOwnedYet) {
    Prefs::setInt("Total_Money", 1000);
    press("WeaponStore", "MachineGunAmmoBuyBT");
    EXPECT_EQ(Prefs::getInt("SINGLE_MACHINEGUN_AMO"), 50);
    EXPECT_EQ(Prefs::getInt("SINGLE_MACHINEGUN_PURCHASE"), 0);
}

TEST_F(ShopTest, PricesSetOnTheSceneAreTheOnesCharged) {
    // The prices are set after the components have woken, so the stores must read them at the
    // moment of sale: 800 - 750 = 50, then 50 - 40 = 10. The entry's price text must come from the
    // same field.
    run("set \"Shop\"/WeaponStore.Ak47Prize 750");
    run("set \"Shop\"/AmmoStore.MachigunAmoPrize 40");
    Prefs::setInt("Total_Money", 800);
    press("WeaponStore", "AK47BuyBT");
    EXPECT_EQ(Prefs::getInt("AK_47_PURCHASE"), 1);
    EXPECT_EQ(Prefs::getInt("Total_Money"), 50);
    press("AmmoStore", "MachineGunAmmoBuyBT");
    EXPECT_EQ(Prefs::getInt("Total_Money"), 10);
    run("call \"Shop\"/WeaponStore.AK_47BT");
    EXPECT_EQ(weapons_->GunPriceText->text, "750");
}

// A price typed below zero would pay the player for every press; it sells nothing instead.
TEST_F(ShopTest, ANegativePriceSellsNothing) {
    run("set \"Shop\"/WeaponStore.PistolamoPrize -100");
    run("set \"Shop\"/WeaponStore.RocketlauncharPrize -4000");
    // 300 is more than either negative price, so a bare check that the money covers the price
    // would let the sale through and leave 400 after the ammunition. The click of the weapon press
    // is not checked, only its effect.
    Prefs::setInt("Total_Money", 300);
    Prefs::setInt("PISTOL_AMO", 36);
    EXPECT_FALSE(press("WeaponStore", "PistolAmmoBuyBT"));
    press("WeaponStore", "RPGBuyBT");
    EXPECT_EQ(Prefs::getInt("Total_Money"), 300);
    EXPECT_EQ(Prefs::getInt("PISTOL_AMO"), 36);
    EXPECT_EQ(Prefs::getInt("RPG_PURCHASE"), 0);
}

TEST_F(ShopTest, ShopPurchasesSendNoAnalytics) {
    Prefs::setInt("Total_Money", 20000);
    for (const WeaponSale& s : kWeaponSales)
        press("WeaponStore", s.op);
    press("WeaponStore", "RPGAmmoBuyBT");
    // The sum proves that all five sales went through; without it, an empty record list could just
    // mean that nothing was sold. 7200 is left.
    EXPECT_EQ(Prefs::getInt("Total_Money"), 20000 - 2100 - 3000 - 3500 - 4000 - 200);
    EXPECT_TRUE(platform_.analytics->records.empty());
}

TEST_F(ShopTest, OpeningShowsTheWeaponsPageWithTheKnifePicked) {
    // Nothing is pressed and no frame is run, so this state comes from the components waking in
    // SetUp.
    EXPECT_TRUE(weaponPage_->activeSelf());
    EXPECT_FALSE(ammoPage_->activeSelf());
    EXPECT_TRUE(weapons_->BlackImage[0]->enabled());
    EXPECT_TRUE(weapons_->weaponImage[0]->enabled());
    for (int i = 1; i < 5; ++i) {
        EXPECT_FALSE(weapons_->BlackImage[i]->enabled());
        EXPECT_FALSE(weapons_->weaponImage[i]->enabled());
    }
    // Opening picks the knife without writing its price, whereas pressing KnifeBT writes "0".
    EXPECT_EQ(weapons_->GunPriceText->text, "from the scene");
}

TEST_F(ShopTest, EachEntryShowsItsPriceAndOnlyItsOwnMarkerAndPicture) {
    struct Pick {
        const char* op;
        int entry;
        const char* price;
    };
    // The knife comes last because it is already picked on opening; here it has to take the pick
    // back from another entry.
    const Pick picks[] = {{"PistolBT", 1, "2100"},
                          {"AK_47BT", 2, "3000"},
                          {"MachineGunBT", 3, "3500"},
                          {"RPGBT", 4, "4000"},
                          {"KnifeBT", 0, "0"}};
    for (const Pick& p : picks) {
        SCOPED_TRACE(p.op);
        EXPECT_TRUE(press("WeaponStore", p.op));
        EXPECT_EQ(weapons_->GunPriceText->text, p.price);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(weapons_->BlackImage[i]->enabled(), i == p.entry);
            EXPECT_EQ(weapons_->weaponImage[i]->enabled(), i == p.entry);
        }
    }
}

TEST_F(ShopTest, TheTabsSwapThePages) {
    EXPECT_TRUE(press("WeaponStore", "AmmoBT"));
    EXPECT_FALSE(weaponPage_->activeSelf());
    EXPECT_TRUE(ammoPage_->activeSelf());
    EXPECT_TRUE(press("WeaponStore", "WeaponBT"));
    EXPECT_TRUE(weaponPage_->activeSelf());
    EXPECT_FALSE(ammoPage_->activeSelf());
}

TEST_F(ShopTest, TheDisplaysFollowTheStoreEveryFrame) {
    Prefs::setInt("Total_Money", 1234);
    Prefs::setInt("PISTOL_AMO", 36);
    Prefs::setInt("AK_47_AMO", 100);
    Prefs::setInt("SINGLE_MACHINEGUN_AMO", 200);
    Prefs::setInt("RPG_AMO", 4);
    // The values went straight into Prefs without a sale, so only the frame can bring them into
    // the texts.
    engine_->frame(1.0f / 60.0f);
    EXPECT_EQ(weapons_->TotalCoins->text, "$1234");
    EXPECT_EQ(weapons_->pistolAmmoText->text, "36");
    EXPECT_EQ(weapons_->ak47AmmoText->text, "100");
    EXPECT_EQ(weapons_->machineGunAmmoText->text, "200");
    EXPECT_EQ(weapons_->RPGAmmoText->text, "4");
    EXPECT_EQ(ammo_->TotalCoins->text, "$1234");
    EXPECT_EQ(ammo_->pistolAmmoText->text, "36");
    EXPECT_EQ(ammo_->ak47AmmoText->text, "100");
    EXPECT_EQ(ammo_->machineGunAmmoText->text, "200");

    // A sale in the panel must also show in the shop's coins, as both displays read the store:
    // 1234 - 500 = 734, and 100 + 25 = 125 rounds.
    press("AmmoStore", "AK47AmmoBuyBT");
    engine_->frame(1.0f / 60.0f);
    EXPECT_EQ(weapons_->TotalCoins->text, "$734");
    EXPECT_EQ(ammo_->ak47AmmoText->text, "125");
}

// Uses run() and not press(), because press() would touch click_, which points into the destroyed
// object. The two BTSound calls have no result to compare; run() fails the test if the language
// reports an error.
TEST_F(ShopTest, WithoutTheSoundObjectTheShopsStaySilentAndStillSell) {
    engine::destroy(*GameObject::find("ForSound"));
    engine_->frame(1.0f / 60.0f);
    Prefs::setInt("Total_Money", 2100);
    run("call \"Shop\"/WeaponStore.PistolBuyBT");
    run("call \"Shop\"/WeaponStore.BTSound");
    run("call \"Shop\"/AmmoStore.BTSound");
    EXPECT_EQ(Prefs::getInt("PISTOL_PURCHASE"), 1);
    EXPECT_EQ(Prefs::getInt("Total_Money"), 0);
}

} // namespace
