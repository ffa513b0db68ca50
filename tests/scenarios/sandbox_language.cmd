# Every command of the language against the sandbox: the walker goes round its square of waypoints,
# runs errands on a routine and tires on a scheduled call.
echo sandbox language scenario
scene Sandbox
expect SceneManager.activeScene == "Sandbox"
expect Time.frameCount == 2
expect count SandboxWalker == 1
expect count "Marker" == 1
count SandboxWalker
count "Walker"

# Targets: the class's static instance, an object by name, statics, saved progress.
get SandboxWalker.label
get "Walker"/Transform.position
get "Walker"/GameObject.tag
expect "Marker"/Transform.position == (0, 2.5, 0)
expect "Marker"/Transform.parent == @Walker
expect SandboxWalker.walkersAlive == 1
expect Prefs.NeverSaved == 0

# Paths: through a reference, into a list, its length.
get SandboxWalker.waypoints
expect SandboxWalker.waypoints.count == 4
expect SandboxWalker.waypoints[2] == (4, 0, 4)
expect SandboxWalker.follow == @"Camera Rig"
expect SandboxWalker.follow.gameObject.tag == "MainCamera"

# One second at 2 m/s takes the walker halfway along the first side; the camera rig follows.
frames 60
expect "Walker"/Transform.position == (2, 0, 0)
expect SandboxWalker.follow.position == (2, 2, -4)
expect "Marker"/Transform.position == (2, 2.5, 0)

# Routines in game time, logged when done.
call SandboxWalker.Errand 0.5
expect SandboxWalker.mood == 1
# Frames until the errand is done, at most a second of game time.
until 1 SandboxWalker.errands == 1
expect SandboxWalker.mood == 0
wait 0.1
expect SandboxWalker.errands == 1
expect SandboxWalker.mood == 0
expect log "errand done"
call SandboxWalker.SayHello
log

# Scheduled calls do not fire while the world is frozen, and do once it runs again.
call SandboxWalker.RestLater
set Time.timeScale 0
dt 0.25
wait 2
expect SandboxWalker.mood == 0
expect Time.deltaTime == 0
set Time.timeScale 1
wait 1
expect SandboxWalker.mood == 2
expect SandboxWalker.paused == true

# Operations with and without an argument; fields written.
call SandboxWalker.AddSteps 10
expect SandboxWalker.steps >= 10
set SandboxWalker.label "renamed"
call SandboxWalker.SayHello
expect log "hello from renamed"
set AudioListener.volume 0.5
expect AudioListener.volume == 0.5

# Saved progress and the random source.
prefs set Mission 7
prefs setfloat Volume 0.75
expect Prefs.Mission == 7
prefs clear
expect Prefs.Mission == 0
random next 1 6 6
echo done
