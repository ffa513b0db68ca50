# Fists in the play scene from the keyboard: J punches (the hand's hit box on and the "Punch" parameter
# up for half a second, one blow at a time for a second), K kicks once the punch is over, and L stabs
# only with the knife in hand.
scene Playarea
expect ChangeGun.currentGun == 0
expect ChangeGun.action == false
expect "HandCollider"/CapsuleCollider.enabled == false

key j down
frames 1
key j up
expect ChangeGun.action == true
expect "HandCollider"/CapsuleCollider.enabled == true
expect Animator.params.Punch == true
expect Animator.params.Attack == 1
expect "JumpButton"/Button.interactable == false

# A kick now is refused: the punch holds the fists for a second.
key k down
frames 1
key k up
expect "LegCollider"/CapsuleCollider.enabled == false
wait 0.5
expect Animator.params.Punch == false
expect "HandCollider"/CapsuleCollider.enabled == true
wait 0.6
expect ChangeGun.action == false
expect "HandCollider"/CapsuleCollider.enabled == false

key k down
frames 1
key k up
expect "LegCollider"/CapsuleCollider.enabled == true
expect Animator.params.Kick == true
expect Animator.params.Attack == 2
wait 1.6
expect ChangeGun.action == false
expect "LegCollider"/CapsuleCollider.enabled == false

# L with bare hands: no stab.
key l down
frames 1
key l up
expect ChangeGun.action == false
expect "KnifeTrigger"/CapsuleCollider.enabled == false

# With the knife in hand it stabs.
call ChangeGun.RightGun
expect ChangeGun.currentGun == 1
key l down
frames 1
key l up
expect ChangeGun.action == true
expect "KnifeTrigger"/CapsuleCollider.enabled == true
expect Animator.params.Knife == true
expect Animator.params.Attack == 3
wait 1.1
expect ChangeGun.action == false
expect "KnifeTrigger"/CapsuleCollider.enabled == false
expect "Knife".activeSelf == true
echo melee keys done

# The same operations by name from the console: a punch, the character's jump and a step of its mover,
# the lock (refused with nothing chosen), and the walk pulse.
call ChangeGun.LeftGun
expect ChangeGun.currentGun == 0
call ChangeGun.PunchDown "Punch"
expect ChangeGun.action == true
call ChangeGun.Attack_No 1
expect Animator.params.Attack == 1
wait 1.1
expect ChangeGun.action == false
call MainPlayerUserControl.JumpDown
expect MainPlayerUserControl.m_Jump == true
frames 3
expect MainPlayer.isGrounded == false
expect MainPlayerUserControl.m_Jump == false
wait 1.5
expect MainPlayer.isGrounded == true
call GetNearestEnemy.ShootDown true
expect CrossIndication.target == false
call ChangeGun.StartWalk "Walk"
set Animator.params.Walk true
wait 0.6
expect Animator.params.Walk == false
echo console calls done
