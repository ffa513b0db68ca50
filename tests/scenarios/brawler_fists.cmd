# A brawler in the street, fought with bare fists from the keyboard: J lands a punch (the brawler turns
# on the player, the lock engages), the player steps away and the brawler follows and hits back, the
# player turns to face it and punches it down; every blow it lands costs the player a tenth of life.
scene Playarea
# Only the people this script places: the game's own crowd stays home.
set TrafficManager.maxHumans 0
set "Player"/Transform.position (12, -100, 18)
set "Player"/Transform.eulerAngles (0, 135, 0)
frames 10
call "MissionButton"/Button.click
frames 30
call "StartButton"/Button.click
frames 30
expect NavMesh.isBuilt == true
expect ChangeGun.currentGun == 0
expect UIManager.amountLife == 1

# Right in front of the player, within reach of a fist.
spawn Brawler as "Brawler 1" at (12.57, -100, 17.43) facing -45
frames 5
expect GetNearestEnemy.nearestEnemy == @"Brawler 1"
expect "HandCollider"/AudioSource.clip == "punch hit"
expect "LegCollider"/AudioSource.clip == "kick hit"
expect "KnifeTrigger"/AudioSource.clip == "knife hit"
expect "HandCollider"/AudioSource.isPlaying == false
expect "Player"/AudioSource.clip == "punch hit"
key j down
frames 1
key j up
frames 3
# The blow lands with its thud.
expect "HandCollider"/AudioSource.isPlaying == true
frames 27
expect "Brawler 1"/AICharacterControl.life == 90
expect "Brawler 1"/AICharacterControl.isAttacking == true
expect CrossIndication.target == true
expect CrossIndication.red.activeSelf == true
expect "Player"/TriggerVehicle.enabled == true

# Already within reach when the fight began, it waits; a step away and it comes after the player and
# fights: the punches and kicks come in turn, and they hurt.
joystick 0 -1
wait 0.6
joystick release
expect CrossIndication.target == false
wait 1.3
expect "Brawler 1"/AICharacterControl.isPunch == false
expect "Brawler 1"/Animator.params.Action == 1

# Round to face it, and nine more punches, a little over a second apart.
joystick 0.15 1
frames 40
joystick release
wait 0.3
key j down
frames 1
key j up
wait 1.1
expect "Brawler 1"/AICharacterControl.life == 80
expect CrossIndication.target == true
expect UIManager.amountLife <= 0.9
key j down
frames 1
key j up
wait 1.1
key j down
frames 1
key j up
wait 1.1
key j down
frames 1
key j up
wait 1.1
key j down
frames 1
key j up
wait 1.1
key j down
frames 1
key j up
wait 1.1
key j down
frames 1
key j up
wait 1.1
key j down
frames 1
key j up
wait 1.1
expect "Brawler 1"/AICharacterControl.life == 10
expect UIManager.amountLife < 0.9
key j down
frames 1
key j up
wait 0.1
expect UIManager.citizenDead == 1
expect CrossIndication.target == false
expect count "Brawler 1" == 1
wait 3.5
expect count "Brawler 1" == 0
expect UIManager.amountLife > 0
echo brawler down
