# The play scene's ammunition panel: a pack of 10 pistol rounds for 100 reloads the pistol in hand
# from the new saved count and shows the new money on the HUD ("$ " and the amount) and on the panel
# ("$" and the amount); a pack the money does not cover changes nothing.
scene Playarea
set Prefs.PISTOL_PURCHASE 1
set Prefs.PISTOL_AMO 24
set Prefs.AK_47_AMO 100
set Prefs.Total_Money 900
call ChangeGun.RightGun
call ChangeGun.RightGun
expect ChangeGun.currentGun == 2
expect ChangeGun.bulletsText.text == "12/2"

call UIManager.AmmoClick
wait 1.5
expect AmmoStore.TotalCoins.text == "$900"
expect AmmoStore.pistolAmmoText.text == "24"
expect AmmoStore.ak47AmmoText.text == "100"

tap "BuyAmmo PISTOL"
expect Prefs.PISTOL_AMO == 34
expect Prefs.Total_Money == 800
expect "Pistol"/WeaponGeneric.ammo.currentHoldersNum == 3
expect "Pistol"/WeaponGeneric.ammo.currentAmmoInHolder == 10
expect ChangeGun.bulletsText.text == "10/3"
expect UIManager.rewardText.text == "$ 800"
frames 1
expect AmmoStore.TotalCoins.text == "$800"
expect AmmoStore.pistolAmmoText.text == "34"

# 25 AK-47 rounds for 500; the machine gun's 1000 is more than is left.
tap "BuyAmmo AK-47"
expect Prefs.AK_47_AMO == 125
expect Prefs.Total_Money == 300
expect UIManager.rewardText.text == "$ 300"
tap "BuyAmmo MACHINE GUN"
expect Prefs.Total_Money == 300
expect UIManager.rewardText.text == "$ 300"
# The pistol is still in hand, and still as it was.
expect ChangeGun.bulletsText.text == "10/3"

call UIManager.AmmoCancelClick
echo ammo panel done
