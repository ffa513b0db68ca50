#pragma once
// The weapon shop screen: a weapons page that previews one weapon at a time with its price and sells
// the four guns once each, an ammunition page that sells packs of bullets for them, and the money and
// saved bullet counts redrawn every frame from the store. Back goes to the menu, Next to the game.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <vector>

namespace game {

class WeaponStore : public engine::Behaviour {
public:
    // Entries 0 knife, 1 pistol, 2 AK-47, 3 machine gun, 4 rocket launcher.
    std::vector<engine::Ref<engine::Image>> BlackImage; // the selection marker of each entry
    std::vector<engine::Ref<engine::Image>> weaponImage;
    engine::Ref<engine::GameObject> Ammo;   // the ammunition page
    engine::Ref<engine::GameObject> Weapon; // the weapons page
    engine::Ref<engine::Text> TotalCoins;
    engine::Ref<engine::Text> GunPriceText;
    engine::Ref<engine::Text> pistolAmmoText;
    engine::Ref<engine::Text> ak47AmmoText;
    engine::Ref<engine::Text> machineGunAmmoText;
    engine::Ref<engine::Text> RPGAmmoText;
    int PistolPrize = 2100;
    int Ak47Prize = 3000;
    int MachinegunPrize = 3500;
    int RocketlauncharPrize = 4000;
    int PistolamoPrize = 100;
    int Ak47AmoPrize = 500;
    int MachigunAmoPrize = 1000;
    int RpgAmoPrize = 200;

    // Bullets in one pack bought here.
    static constexpr int kPistolPack = 5;
    static constexpr int kAk47Pack = 25;
    static constexpr int kMachineGunPack = 50;
    static constexpr int kRpgPack = 2;

    void Awake() override;
    void Update() override;

    void BackBT();
    void NextBT();
    void AmmoBT();
    void WeaponBT();
    void KnifeBT();
    void PistolBT();
    void AK_47BT();
    void MachineGunBT();
    void RPGBT();
    void PistolBuyBT();
    void AK47BuyBT();
    void MachineGunBuyBT();
    void RPGBuyBT();
    void PistolAmmoBuyBT();
    void AK47AmmoBuyBT();
    void MachineGunAmmoBuyBT();
    void RPGAmmoBuyBT();
    void BTSound();

private:
    void select(int entry);
    void showPrice(int price);
};

} // namespace game
