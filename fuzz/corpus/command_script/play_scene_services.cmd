# The engine's animation and sound in the play scene, as scripts reach them: a panel's clip, the
# player's animator parameters, a gun's sound source.
scene Playarea
wait 1
expect "PausePanel"/Animation.clip == "PauseOpen"
expect "PausePanel"/Animation.isPlaying == false
expect "PausePanel"/Animation.length == 0.35

# Pausing plays the panel's clip forwards; the world freezes 0.7 s later; resuming plays it backwards.
call "PauseButton"/Button.click
expect "PausePanel"/Animation.isPlaying == true
expect "PausePanel"/Animation.speed == 1
wait 1
expect Time.timeScale == 0
expect AudioListener.volume == 0
call "ResumeButton"/Button.click
expect "PausePanel"/Animation.speed == -1
expect "PausePanel"/Animation.time == 0.35
expect Time.timeScale == 1
wait 1
expect "PausePanel"/Animation.isPlaying == false

# Selecting the pistol tells the player's animator which weapon is in hand.
set Prefs.PISTOL_PURCHASE 1
set Prefs.PISTOL_AMO 36
call ChangeGun.RightGun
call ChangeGun.RightGun
expect "Player"/Animator.enabled == true
expect "Player"/Animator.params.Weapon == 2
expect "Player"/Animator.params.Guntype == 2

# A shot is heard: the gun's sound source plays its shot.
call "ShootButton"/ShootControl.press
frames 2
expect "Pistol"/AudioSource.isPlaying == true
call "ShootButton"/ShootControl.release
