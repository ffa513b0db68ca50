# Templates spawned by name where a script puts them, their own pose taken relative to the one given,
# and destroyed at the end of the frame, as the engine destroys everything.
scene Playarea
expect count "AmmoBox(Clone)" == 0

spawn AmmoBox as "Spare Ammo" at (3, -100, 4) facing 90
expect "Spare Ammo"/Transform.position == (3, -100, 4)
expect "Spare Ammo"/Transform.eulerAngles.y == 90
expect "Spare Ammo"/SimplePickup.ammoAmountToAdd == 12
# A pickup turns at 90 degrees a second.
wait 1
expect "Spare Ammo"/Transform.eulerAngles.y == 180

# The car template stands at (-66, *, -9) of its own; turned a quarter about the origin that is (-9, *, 66).
spawn level_7_car as "Test Car" facing 90
expect "Test Car"/Transform.position.x == -9
expect "Test Car"/Transform.position.z == 66
expect "Test Car"/Transform.eulerAngles.y == 90
spawn level_7_car
expect "level_7_car(Clone)"/Transform.position.x == -66
expect "level_7_car(Clone)"/Transform.position.z == -9
expect count "level_7_car(Clone)" == 1

set "Test Car"/Transform.position.y 4
expect "Test Car"/Transform.position == (-9, 4, 66)

destroy "Spare Ammo"
destroy "Test Car"
expect count "Spare Ammo" == 1
frames 1
expect count "Spare Ammo" == 0
expect count "Test Car" == 0
expect count "level_7_car(Clone)" == 1
