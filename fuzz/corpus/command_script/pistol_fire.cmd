# The pistol in the play scene: 36 saved bullets make three magazines of 12; holding the fire button
# spends them, and the saved count and the bullets text move together while it is held.
scene Playarea
set Prefs.PISTOL_PURCHASE 1
set Prefs.PISTOL_AMO 36

# Bare hands, knife, pistol.
expect ChangeGun.currentGun == 0
call ChangeGun.RightGun
call ChangeGun.RightGun
expect ChangeGun.currentGun == 2
expect ChangeGun.bulletsText.text == "12/3"
expect "ShootButton".activeSelf == true
expect "Pistol".activeSelf == true
frames 60

# Press and hold: two shots in the first 25 frames (one now, the next 0.3 s later).
call "ShootButton"/ShootControl.press
expect WeaponManager.isShoot == true
expect ChangeGun.isUpdateAmmo == true
frames 25
expect Prefs.PISTOL_AMO == 34
expect ChangeGun.bulletsText.text == "10/3"
expect "Pistol"/WeaponGeneric.ammo.currentAmmoInHolder == 10
frames 20
expect Prefs.PISTOL_AMO == 33
expect ChangeGun.bulletsText.text == "9/3"

# Released: no more shots, the count stays.
call "ShootButton"/ShootControl.release
expect WeaponManager.isShoot == false
expect ChangeGun.isUpdateAmmo == false
frames 60
expect Prefs.PISTOL_AMO == 33
expect "Pistol"/WeaponGeneric.ammo.currentAmmoInHolder == 9
echo pistol fire done
