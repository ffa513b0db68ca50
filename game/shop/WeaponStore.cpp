/*
 * Runs the shop screen from button handlers that switch pages, preview a weapon or make a sale.
 * Previewing changes only the images and the price label, while buying goes through the till to
 * the saved store. Update reads that store back each frame, so the sale handlers refresh no labels
 * themselves.
 */
#include "game/shop/WeaponStore.h"

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/store/Prefs.h"
#include "game/frontend/BGSound.h"
#include "game/shop/ShopTill.h"

namespace game {

using engine::Prefs;

namespace {

void setActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.get()) g->setActive(on);
}

// An index past the end or an empty reference is skipped, so a partly filled list is harmless.
void enable(const std::vector<engine::Ref<engine::Image>>& images, std::size_t i, bool on) {
    if (i < images.size())
        if (engine::Image* image = images[i].get()) image->setEnabled(on);
}

} // namespace

// The page states are set explicitly, so the screen opens on weapons with the knife marked,
// whatever the scene had active.
void WeaponStore::Awake() {
    setActive(Weapon, true);
    setActive(Ammo, false);
    select(0);
}

void WeaponStore::Update() {
    ShopTill::show(TotalCoins, "$", Prefs::getInt("Total_Money"));
    ShopTill::show(pistolAmmoText, "", Prefs::getInt("PISTOL_AMO"));
    ShopTill::show(ak47AmmoText, "", Prefs::getInt("AK_47_AMO"));
    ShopTill::show(machineGunAmmoText, "", Prefs::getInt("SINGLE_MACHINEGUN_AMO"));
    ShopTill::show(RPGAmmoText, "", Prefs::getInt("RPG_AMO"));
}

void WeaponStore::select(int entry) {
    // Each list is cleared over its own length, since the two may differ in size.
    for (std::size_t i = 0; i < BlackImage.size(); ++i)
        enable(BlackImage, i, false);
    for (std::size_t i = 0; i < weaponImage.size(); ++i)
        enable(weaponImage, i, false);
    // Clearing first leaves at most one entry lit per list. With only four images, entry 4 fails
    // the bounds check and that list stays dark.
    enable(BlackImage, static_cast<std::size_t>(entry), true);
    enable(weaponImage, static_cast<std::size_t>(entry), true);
}

void WeaponStore::showPrice(int price) {
    ShopTill::show(GunPriceText, "", price);
}

void WeaponStore::BTSound() {
    // The sound object is looked up by name on each press; without it the button still works,
    // silently.
    if (engine::GameObject* sound = engine::GameObject::find("ForSound"))
        if (auto* bg = sound->getComponent<BGSound>()) bg->BT_Sound_Effect();
}

void WeaponStore::BackBT() {
    BTSound();
    engine::SceneManager::load("Splash");
}

void WeaponStore::NextBT() {
    BTSound();
    engine::SceneManager::load("Loading");
}

void WeaponStore::AmmoBT() {
    BTSound();
    setActive(Weapon, false);
    setActive(Ammo, true);
}

void WeaponStore::WeaponBT() {
    BTSound();
    setActive(Weapon, true);
    setActive(Ammo, false);
}

void WeaponStore::KnifeBT() {
    BTSound();
    // The knife shows a price of 0 and has no buy handler.
    showPrice(0);
    select(0);
}

void WeaponStore::PistolBT() {
    BTSound();
    // The preview reads the same field the purchase charges, so label and cost agree.
    showPrice(PistolPrize);
    select(1);
}

void WeaponStore::AK_47BT() {
    BTSound();
    showPrice(Ak47Prize);
    select(2);
}

void WeaponStore::MachineGunBT() {
    BTSound();
    showPrice(MachinegunPrize);
    select(3);
}

void WeaponStore::RPGBT() {
    BTSound();
    showPrice(RocketlauncharPrize);
    select(4);
}

void WeaponStore::PistolBuyBT() {
    // No BTSound call here, because the till plays the click itself. With $2500 and the default
    // price, the first press leaves $400 and sets the flag; a second press stops at that flag.
    ShopTill::buyWeapon("PISTOL_PURCHASE", PistolPrize);
}

void WeaponStore::AK47BuyBT() {
    ShopTill::buyWeapon("AK_47_PURCHASE", Ak47Prize);
}

void WeaponStore::MachineGunBuyBT() {
    ShopTill::buyWeapon("SINGLE_MACHINEGUN_PURCHASE", MachinegunPrize);
}

void WeaponStore::RPGBuyBT() {
    ShopTill::buyWeapon("RPG_PURCHASE", RocketlauncharPrize);
}

void WeaponStore::PistolAmmoBuyBT() {
    ShopTill::buyAmmo("PISTOL_AMO", PistolamoPrize, kPistolPack);
}

void WeaponStore::AK47AmmoBuyBT() {
    ShopTill::buyAmmo("AK_47_AMO", Ak47AmoPrize, kAk47Pack);
}

void WeaponStore::MachineGunAmmoBuyBT() {
    ShopTill::buyAmmo("SINGLE_MACHINEGUN_AMO", MachigunAmoPrize, kMachineGunPack);
}

void WeaponStore::RPGAmmoBuyBT() {
    // At the default price, $500 buys two packs, adding 4 rounds and leaving $100; a third press
    // is refused.
    ShopTill::buyAmmo("RPG_AMO", RpgAmoPrize, kRpgPack);
}

} // namespace game

using game::WeaponStore;
DT_REGISTER(WeaponStore, engine::Behaviour) {
    // Prices are registered along with the references, so a scene's value can replace the default
    // in the header.
    DT_FIELDS(c, BlackImage, weaponImage, Ammo, Weapon, TotalCoins, GunPriceText, pistolAmmoText,
              ak47AmmoText, machineGunAmmoText, RPGAmmoText, PistolPrize, Ak47Prize, MachinegunPrize,
              RocketlauncharPrize, PistolamoPrize, Ak47AmoPrize, MachigunAmoPrize, RpgAmoPrize);
    DT_OPS(c, BackBT, NextBT, AmmoBT, WeaponBT, KnifeBT, PistolBT, AK_47BT, MachineGunBT, RPGBT, PistolBuyBT,
           AK47BuyBT, MachineGunBuyBT, RPGBuyBT, PistolAmmoBuyBT, AK47AmmoBuyBT, MachineGunAmmoBuyBT,
           RPGAmmoBuyBT, BTSound);
}
