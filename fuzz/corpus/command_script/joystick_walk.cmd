# The player in the play scene walks by the on-screen joystick, pushed through a touch on its ring: a
# second of full push forward carries the player about five metres (the walker's 5 m/s; the camera
# looks a little to the left of +z from over the right shoulder), and letting go stops the player.
scene Playarea
expect UIManager.player.position == (0, -100, 0)
expect Joystick.dragging == false
expect PlayAreaWalker.move == (0, 0)

joystick 0 1
expect Joystick.dragging == true
expect Joystick.horizontal == 0
expect Joystick.vertical == 1
expect PlayAreaWalker.move == (0, 1)
wait 1
expect UIManager.player.position.z > 4.85
expect UIManager.player.position.z < 4.96
expect UIManager.player.position.x < -0.6
expect UIManager.player.position.x > -0.7
expect UIManager.player.position.y == -100

joystick release
expect Joystick.dragging == false
expect Joystick.vertical == 0
expect PlayAreaWalker.move == (0, 0)
# The fixed steps of the frame the finger lifted in had already read the push.
expect UIManager.player.position.z < 5.02
wait 1
expect UIManager.player.position.z > 4.99
expect UIManager.player.position.z < 5.02

# Half a push to the right walks sideways at half speed.
joystick 0.5 0
expect PlayAreaWalker.move == (0.5, 0)
wait 1
joystick release
expect UIManager.player.position.x > 1.75
expect UIManager.player.position.x < 1.95

# The keys push the joystick too.
key w down
expect Joystick.dragging == true
expect Joystick.vertical == 1
expect Joystick.fingerId == -1
key w up
expect Joystick.dragging == false
