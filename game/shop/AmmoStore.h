#pragma once
// The ammunition panel of the play scene: packs of bullets for the pistol, the AK-47 and the machine
// gun. After each sale the weapon in hand is reloaded from its saved count and the mission
// controller's money display shows the new balance.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class AmmoStore : public engine::Behaviour {
public:
    engine::Ref<engine::Text> TotalCoins;
    engine::Ref<engine::Text> pistolAmmoText;
    engine::Ref<engine::Text> ak47AmmoText;
    engine::Ref<engine::Text> machineGunAmmoText;
    int PistolamoPrize = 100;
    int Ak47AmoPrize = 500;
    int MachigunAmoPrize = 1000;

    // Bullets in one pack bought here: the panel's pistol pack is twice the shop screen's.
    static constexpr int kPistolPack = 10;
    static constexpr int kAk47Pack = 25;
    static constexpr int kMachineGunPack = 50;

    void Update() override;

    void PistolAmmoBuyBT();
    void AK47AmmoBuyBT();
    void MachineGunAmmoBuyBT();
    void BTSound();

private:
    void sell(const char* ammoKey, int price, int pack);
};

} // namespace game
