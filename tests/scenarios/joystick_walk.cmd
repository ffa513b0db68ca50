# The player in the play scene walks by the on-screen joystick, pushed through a touch on its ring: a
# second of full push forward carries the player about five metres (the character's 5 m/s) along +z,
# where the camera on foot starts out looking, and letting go stops the player once the axes have
# settled, a short glide later.
scene Playarea
# Standing on the ground (the body rests on it within a millimetre).
expect UIManager.player.position.x == 0
expect UIManager.player.position.z == 0
expect UIManager.player.position.y > -100.002
expect UIManager.player.position.y < -99.998
expect Joystick.dragging == false
expect MainPlayerUserControl.m_Move == (0, 0, 0)

joystick 0 1
expect Joystick.dragging == true
expect Joystick.horizontal == 0
expect Joystick.vertical == 1
wait 1
expect MainPlayerUserControl.v == 1
expect UIManager.player.position.z > 4.95
expect UIManager.player.position.z < 5.2
expect UIManager.player.position.x < 0.05
expect UIManager.player.position.x > -0.05
# On the ground while running, within a few millimetres (the stride lifts the body a little).
expect UIManager.player.position.y > -100.005
expect UIManager.player.position.y < -99.995

joystick release
expect Joystick.dragging == false
expect Joystick.vertical == 0
wait 0.5
expect MainPlayerUserControl.v == 0
expect MainPlayerUserControl.m_Move == (0, 0, 0)
expect UIManager.player.position.z > 5.1
expect UIManager.player.position.z < 5.4
wait 1
expect UIManager.player.position.z > 5.1
expect UIManager.player.position.z < 5.4

# Half a push to the right walks sideways at half speed.
joystick 0.5 0
wait 0.1
expect MainPlayerUserControl.h == 0.5
wait 0.9
joystick release
wait 0.5
expect UIManager.player.position.x > 2.5
expect UIManager.player.position.x < 2.75

# The keys push the joystick too.
key w down
expect Joystick.dragging == true
expect Joystick.vertical == 1
expect Joystick.fingerId == -1
key w up
expect Joystick.dragging == false
