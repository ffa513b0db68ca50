/*
 * Sells ammunition during play by passing a saved-count key, a price and a pack size through one
 * shared sale step. The saved store links a purchase to the panel: the sale writes it, and the
 * next Update reads it back into the labels.
 */
#include "game/shop/AmmoStore.h"

#include "engine/core/Registry.h"
#include "engine/store/Prefs.h"
#include "game/combat/ChangeGun.h"
#include "game/frontend/BGSound.h"
#include "game/missions/UIManager.h"
#include "game/shop/ShopTill.h"

namespace game {

using engine::Prefs;

void AmmoStore::Update() {
    ShopTill::show(pistolAmmoText, "", Prefs::getInt("PISTOL_AMO"));
    ShopTill::show(ak47AmmoText, "", Prefs::getInt("AK_47_AMO"));
    ShopTill::show(machineGunAmmoText, "", Prefs::getInt("SINGLE_MACHINEGUN_AMO"));
    ShopTill::show(TotalCoins, "$", Prefs::getInt("Total_Money"));
}

void AmmoStore::sell(const char* ammoKey, int price, int pack) {
    // A refused sale stops here, leaving the gun and the mission display untouched.
    if (!ShopTill::buyAmmo(ammoKey, price, pack)) return;
    // The refresh comes after the sale because it relies on the saved figures; either object may
    // be absent.
    if (ChangeGun* guns = ChangeGun::instance.get()) guns->displayAmmo();
    if (UIManager* ui = UIManager::instance.get())
        ShopTill::show(ui->rewardText, "$ ", Prefs::getInt("Total_Money"));
}

void AmmoStore::PistolAmmoBuyBT() {
    // At the default price, $250 becomes $150 and the count rises by 10.
    sell("PISTOL_AMO", PistolamoPrize, kPistolPack);
}

void AmmoStore::AK47AmmoBuyBT() {
    sell("AK_47_AMO", Ak47AmoPrize, kAk47Pack);
}

void AmmoStore::MachineGunAmmoBuyBT() {
    sell("SINGLE_MACHINEGUN_AMO", MachigunAmoPrize, kMachineGunPack);
}

void AmmoStore::BTSound() {
    playClickSound();
}

} // namespace game

using game::AmmoStore;
DT_REGISTER(AmmoStore, engine::Behaviour) {
    DT_FIELDS(c, TotalCoins, pistolAmmoText, ak47AmmoText, machineGunAmmoText, PistolamoPrize, Ak47AmoPrize,
              MachigunAmoPrize);
    DT_OPS(c, PistolAmmoBuyBT, AK47AmmoBuyBT, MachineGunAmmoBuyBT, BTSound);
}
