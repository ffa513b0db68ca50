# Level 1 played through the fire control: seven passers-by ahead of the player, each chosen by the
# targeting (the nearest in view, under a blue marker), locked by holding FIRE (the marker red, the
# pistol's shots on the locked one) until it falls; the seven are counted and paid when time is up.
scene Playarea
# Only the people this script places: the game's own crowd and traffic stay home (a passing car could
# run one of them over, a death that is not the player's to count).
set TrafficManager.maxHumans 0
set TrafficManager.maxVehicles 0
set Prefs.PISTOL_PURCHASE 1
set Prefs.PISTOL_AMO 120

# Onto the marker, facing the square, open the brief, start.
set "Player"/Transform.position (12, -100, 18)
set "Player"/Transform.eulerAngles (0, 135, 0)
frames 10
call "MissionButton"/Button.click
frames 30
call "StartButton"/Button.click
frames 30
expect UIManager.onMission == true

# The pistol in hand.
call ChangeGun.RightGun
call ChangeGun.RightGun
expect ChangeGun.currentGun == 2
frames 30

# The camera turned round to look where the player faces: a drag across the upper middle of the screen,
# 405 pixels at a third of a degree each, then a moment for the view to ease after it.
drag 400 500 805 500 0.5
wait 2
expect MainPlayerOrbitCamBasic.orbitX > 134.9
expect MainPlayerOrbitCamBasic.orbitX < 135.1

# Three people a few metres ahead, where the camera looks (more come once they are down: people wander
# off, out of view, while a fight goes on).
expect NavMesh.isBuilt == true
spawn Citizen as "Walker 1" at (14.8, -100, 15.2)
spawn Citizen as "Walker 2" at (15.9, -100, 13.6)
spawn Citizen as "Walker 3" at (18.2, -100, 12.6)
frames 5

# The nearest in view is chosen and marked blue under the one marker template; FIRE is not yet free.
expect GetNearestEnemy.inViewEnemies.count == 3
expect GetNearestEnemy.nearestEnemy == @"Walker 1"
expect count "Cross(Clone)" == 1
expect GetNearestEnemy.cross.parent == @"Walker 1"
expect CrossIndication.blue.activeSelf == true
expect CrossIndication.red.activeSelf == false
expect CrossIndication.target == false
expect WeaponManager.isTarget == false

# FIRE held (long enough for a reload on the way): the lock is on, the pistol aims at the marker and the
# person falls; FIRE let go, the lock is off, and the next one is chosen.
drag 1155 125 1155 125 2.6
expect UIManager.citizenDead == 1
expect count "Walker 1" == 1
wait 0.6
expect CrossIndication.target == false
expect count "Cross(Clone)" == 1

# The same hold from the console, looked at on the way: the marker red over the locked one, the pistol
# aimed at the marker, its shots on that person alone.
expect GetNearestEnemy.nearestEnemy == @"Walker 2"
call "ShootButton"/ShootControl.press
frames 2
expect CrossIndication.target == true
expect CrossIndication.red.activeSelf == true
expect CrossIndication.blue.activeSelf == false
expect "Pistol"/WeaponGeneric.target == @"Cross(Clone)"
expect WeaponManager.isShoot == true
expect WeaponManager.isTarget == true
expect "Walker 2"/AICharacterControl.lockTarget == true
wait 0.5
expect "Walker 2"/AICharacterControl.life < 100
expect "Walker 3"/AICharacterControl.life == 100
wait 2.1
call "ShootButton"/ShootControl.release
expect UIManager.citizenDead == 2
wait 0.6

drag 1155 125 1155 125 2.6
wait 0.6
expect UIManager.citizenDead == 3

spawn Citizen as "Walker 4" at (14.8, -100, 15.2)
spawn Citizen as "Walker 5" at (16.2, -100, 13.2)
frames 5
expect GetNearestEnemy.nearestEnemy == @"Walker 4"
drag 1155 125 1155 125 2.6
wait 0.6
drag 1155 125 1155 125 2.6
wait 0.6
expect UIManager.citizenDead == 5

spawn Citizen as "Walker 6" at (16.2, -100, 13.2)
spawn Citizen as "Walker 7" at (14.8, -100, 15.2)
frames 5
expect GetNearestEnemy.nearestEnemy == @"Walker 7"
drag 1155 125 1155 125 2.6
wait 0.6
drag 1155 125 1155 125 2.6
wait 0.6
expect UIManager.citizenDead == 7
expect Prefs.PISTOL_AMO < 120
frames 1
expect count "MoneyPickup(Clone)" == 7

# Time up: seven takedowns at $100, the complete panel shows the reward.
set UIManager.timerCounter 0.2
frames 60
expect "CompletePanel"/CanvasGroup.alpha == 1
expect UIManager.completedRewardText.text == "700"
expect Prefs.Total_Money == 1200
expect UIManager.rewardText.text == "$ 1200"
expect Prefs.Mission == 2
expect UIManager.gameOver == true
expect Time.timeScale == 0
expect AudioListener.volume == 0
expect "FailedPanel"/CanvasGroup.alpha == 0
echo target kills done
