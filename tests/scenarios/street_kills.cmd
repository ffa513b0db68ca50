# Level 1 played with street people: seven passers-by in front of the player taken down through their
# damage entry, each drop of money where it fell, and the takedowns paid when the clock runs out.
scene Playarea
expect UIManager.currentLevel == 1
expect TrafficManager.maxHumans == 40

# Onto the marker, open the brief, start.
set "Player"/Transform.position (12, -100, 18)
frames 10
call "MissionButton"/Button.click
frames 30
call "StartButton"/Button.click
frames 30
expect UIManager.onMission == true

# Seven people a few metres ahead of the player, on the square.
spawn Citizen as "Walker 1" at (10, -100, 24)
spawn Citizen as "Walker 2" at (12, -100, 24)
spawn Citizen as "Walker 3" at (14, -100, 24)
spawn Citizen as "Walker 4" at (10, -100, 26)
spawn Citizen as "Walker 5" at (12, -100, 26)
spawn Citizen as "Walker 6" at (14, -100, 26)
spawn Citizen as "Walker 7" at (16, -100, 25)
frames 20
expect "Walker 1".tag == "Human"
expect "Walker 1"/AICharacterControl.life == 100
expect "Walker 1"/NavMeshAgent.enabled == true
# The crowd fills the streets round the player, out of view.
expect TrafficManager.currentHumans == 40
# Wandering: each has its bounds and a destination on the pavements, and walks.
wait 2
expect "Walker 2"/AICharacterControl.boundsSize > 100
expect "Walker 2"/Animator.params.Forward > 0.1

# Shots of 40: the third is fatal, a fourth would find nobody.
call "Walker 1"/AICharacterControl.deadAfterBullet 40
expect "Walker 1"/AICharacterControl.life == 60
expect "Walker 1"/AICharacterControl.isAttacking == false
call "Walker 1"/AICharacterControl.deadAfterBullet 40
call "Walker 1"/AICharacterControl.deadAfterBullet 40
expect UIManager.citizenDead == 1
frames 1
expect count "MoneyPickup(Clone)" == 1

call "Walker 2"/AICharacterControl.deadAfterBullet 100
call "Walker 3"/AICharacterControl.deadAfterBullet 100
call "Walker 4"/AICharacterControl.deadAfterBullet 100
call "Walker 5"/AICharacterControl.deadAfterBullet 100
call "Walker 6"/AICharacterControl.deadAfterBullet 100
call "Walker 7"/AICharacterControl.deadAfterBullet 100
expect UIManager.citizenDead == 7
frames 1
expect count "MoneyPickup(Clone)" == 7

# The bodies lie three seconds, then go.
wait 3.5
expect count "Walker 7" == 0

# Time up: seven takedowns at $100.
set UIManager.timerCounter 0.2
frames 60
expect "CompletePanel"/CanvasGroup.alpha == 1
expect UIManager.completedRewardText.text == "700"
expect Prefs.Mission == 2
