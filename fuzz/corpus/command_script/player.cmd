spawn Pistol as "P" at (1, 0, 2) facing 90
destroy "P"
key "left shift" down
key c up
drag 10 10 200 200 0.1
joystick 0.5 -1
joystick release
tap "Pause Button"
