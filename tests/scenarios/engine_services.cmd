# The engine's services as scripts reach them, in the sandbox: physics, navigation, the interface,
# the camera and sound.
scene Sandbox
expect "Hint"/Text.text == "Sandbox — WASD or drag to walk"
expect "Hint"/Text.visible == true
expect "Hint"/Text.enabled == true
expect "Reset"/Button.interactable == true
expect "Reset"/Image.visible == true
expect "Main Camera"/Camera.enabled == true
expect "Main Camera"/Camera.fieldOfView > 0
expect "Player"/Rigidbody.isKinematic == false
expect "Player"/Collider.isTrigger == false
expect "Player"/Collider.enabled == true
expect "Agent 1"/NavMeshAgent.enabled == true
expect AudioListener.volume == 1

# The crate falls still under gravity, then rests on the ground.
wait 1
expect "Crate"/Rigidbody.velocity == (0, 0, 0)

# An agent sent somewhere reaches it.
set "Agent 1"/SandboxWanderer.enabled false
set "Agent 1"/NavMeshAgent.destination (5, 0, 5)
wait 10
expect "Agent 1"/NavMeshAgent.remainingDistance < 0.6

# Hiding the hint hides it from the player too.
set "Hint"/Text.enabled false
expect "Hint"/Text.visible == false

# Lifted to (3, 5, 3) and let go, the crate falls freely. Half a second is 30 frames and 25 fixed
# steps of 0.02 s; each step adds g dt to the speed and then moves by it, so the drop is
# g dt^2 n (n + 1) / 2 = 9.81 x 0.0004 x 325 = 1.2753 m (a little more than the 1.2263 m of 1/2 g t^2
# taken continuously) and the speed is g t = 4.905 m/s.
set "Crate"/Transform.position (3, 5, 3)
set "Crate"/Rigidbody.velocity (0, 0, 0)
frames 30
expect "Crate"/Transform.position == (3, 3.7247, 3)
expect "Crate"/Rigidbody.velocity == (0, -4.905, 0)

# The reset button puts it back through its binding, as a tap would: at rest on the ground where the
# scene placed it, its 1 m box centred half a metre above the ground's top.
call "Reset"/Button.click
frames 2
expect "Sandbox"/SandboxReset.resets == 1
expect "Crate"/Transform.position == (-9, 0.5, -5)
expect "Crate"/Rigidbody.velocity == (0, 0, 0)
