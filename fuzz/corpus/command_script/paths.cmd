get UIManager.timerText.text
expect UIManager.completedCanvas.isPlaying == false
get ChangeGun.weaponGeneric[0].ammo.currentAmmoInHolder
get UIManager.player.position
