# The weapon shop screen as a player uses it: pick a weapon in the list and it turns on the stand with
# its price; a buy the money does not cover changes nothing; a weapon bought once is owned; the
# ammunition page sells packs (5 pistol rounds for 100); Back returns to the menu.
scene WeaponStore
prefs set Total_Money 3100
prefs set PISTOL_PURCHASE 1
prefs set PISTOL_AMO 36
frames 2
expect WeaponStore.TotalCoins.text == "$3100"
expect WeaponStore.pistolAmmoText.text == "36"
expect WeaponStore.Weapon.activeSelf == true
expect WeaponStore.Ammo.activeSelf == false
expect WeaponStore.BlackImage[0].visible == true
expect WeaponStore.weaponImage[0].visible == true
expect WeaponStore.BlackImage[2].visible == false
expect "Studio"/ShopStand.models[0].activeSelf == true
expect "Offer PISTOL"/ShopOffer.tag.text == "OWNED"
expect "Offer AK-47"/ShopOffer.tag.text == "$3000"

# The AK-47 on the stand, turning.
tap "Entry AK-47"
frames 1
expect WeaponStore.GunPriceText.text == "3000"
expect WeaponStore.weaponImage[2].visible == true
expect WeaponStore.weaponImage[0].visible == false
expect "Studio"/ShopStand.models[2].activeSelf == true
expect "Studio"/ShopStand.models[0].activeSelf == false
expect "Turntable"/Rotate.Y > 0

# The machine gun costs more than there is: nothing changes.
tap "Entry MACHINE GUN"
frames 1
expect WeaponStore.GunPriceText.text == "3500"
tap "Buy MACHINE GUN"
expect Prefs.SINGLE_MACHINEGUN_PURCHASE == 0
expect Prefs.Total_Money == 3100

# The AK-47 is within reach: bought, and owned from then on.
tap "Entry AK-47"
frames 1
tap "Buy AK-47"
expect Prefs.AK_47_PURCHASE == 1
expect Prefs.Total_Money == 100
frames 1
expect WeaponStore.TotalCoins.text == "$100"
expect "Offer AK-47"/ShopOffer.buyCaption.text == "OWNED"
expect "Offer AK-47"/ShopOffer.tag.text == "OWNED"
tap "Buy AK-47"
expect Prefs.Total_Money == 100

# The ammunition page: the can on the stand, a pack of 5 pistol rounds for 100, then no money left.
tap "AmmoTab"
frames 1
expect WeaponStore.Ammo.activeSelf == true
expect WeaponStore.Weapon.activeSelf == false
expect "Studio"/ShopStand.ammoModel.activeSelf == true
expect "Studio"/ShopStand.models[2].activeSelf == false
tap "BuyAmmo PISTOL"
expect Prefs.PISTOL_AMO == 41
expect Prefs.Total_Money == 0
frames 1
expect WeaponStore.pistolAmmoText.text == "41"
expect WeaponStore.TotalCoins.text == "$0"
tap "BuyAmmo PISTOL"
expect Prefs.PISTOL_AMO == 41
expect Prefs.Total_Money == 0
tap "WeaponTab"
frames 1
expect WeaponStore.Weapon.activeSelf == true

tap "BackButton"
frames 2
expect SceneManager.activeScene == "Splash"
echo weapon store done
