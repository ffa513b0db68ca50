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

# The reset button puts the crate back through its binding, as a tap would.
set "Crate"/Transform.position (3, 5, 3)
call "Reset"/Button.click
frames 2
expect "Crate"/Transform.position != (3, 5, 3)
