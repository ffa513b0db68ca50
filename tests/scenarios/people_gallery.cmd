# The People gallery through the console: each person's pose player shows the clip its animator asks for.
scene People
frames 60
expect "Walker"/HumanoidPose.clip == "walk"
expect "Runner"/HumanoidPose.clip == "run"
expect "Guard"/HumanoidPose.clip == "fists up"
expect "Creeper"/HumanoidPose.clip == "crouch walk"
expect "Police"/HumanoidPose.clip == "idle"
expect "Walker"/HumanoidPose.groundSpeed > 1
expect "Police"/HumanoidPose.height >= 1.6
expect "Police"/HumanoidPose.height <= 1.9
wait 1.5
expect "Dying"/Animator.stateName == "Death"
expect "Dying"/HumanoidPose.clip == "death"
