# The player walks to a parked car, gets in with F, drives through money, stops and gets out.
prefs set FirstTime 123456
prefs set Total_Money 500
scene Playarea
spawn ParkedCar as "Taxi" at (5, -99.85, 5) facing 0
spawn MoneyPickup as "Cash" at (5, -99.6, 22)
frames 30
expect "Taxi"/CarComponents.vehicleStatus == 0
expect "GetInVehicleButton"/GameObject.activeSelf == false

# At the driver's door the get-in button is offered; F is its key.
set "Player"/Transform.position (3.3, -99.85, 4.9)
frames 20
expect "GetInVehicleButton"/GameObject.activeSelf == true
key "f" down
frames 3
key "f" up
expect VehicleManager.driving == true
expect "GetInVehicleButton"/GameObject.activeSelf == false
wait 2
expect "Player"/VehicleEntry.phase == 4
expect "Taxi"/CarComponents.vehicleStatus == 3
expect "Taxi"/CarController.enabled == true
expect "Player"/CapsuleCollider.enabled == false
expect "Player"/Transform.parent.name == "SitPoint"
expect TrafficManager.vehicleCamera.enabled == true
expect TrafficManager.playerCamera.enabled == false
expect "Dashboard"/Image.visible == true
expect "Joystick"/GameObject.activeSelf == false
expect "AccelButton"/Button.visible == true

# Away up the square and through the money, which the car collects for the player.
random next 15 29 27
key "w" down
wait 4
expect "Taxi"/CarController.speed > 30
expect "GetOutVehicleButton"/GameObject.activeSelf == false
expect count "Cash" == 0
expect Prefs.Total_Money == 527
expect "RewardText"/Text.text == "$ 527"
key "a" down
frames 20
expect VehicleDriveInput.steer == -1
expect "Taxi"/CarController.steer == -1
key "a" up
key "w" up

# Stopped, the get-out button shows; F gets out beside the car.
key "space" down
wait 4
key "space" up
expect "Taxi"/CarController.speed < 1
expect "GetOutVehicleButton"/GameObject.activeSelf == true
# A mission vehicle keeps the player in: no button, and F does nothing.
set VehicleManager.isCarDrive true
frames 2
expect "GetOutVehicleButton"/GameObject.activeSelf == false
key "f" down
frames 2
key "f" up
expect VehicleManager.driving == true
set VehicleManager.isCarDrive false
frames 2
expect "GetOutVehicleButton"/GameObject.activeSelf == true
key "f" down
frames 2
key "f" up
expect VehicleManager.driving == false
wait 2
expect "Player"/VehicleEntry.phase == 0
expect "Taxi"/CarComponents.vehicleStatus == 1
expect "Taxi"/CarController.enabled == false
expect "Player"/CapsuleCollider.enabled == true
expect "Player"/Transform.parent == none
expect TrafficManager.playerCamera.enabled == true
expect TrafficManager.vehicleCamera.enabled == false
expect "Joystick"/GameObject.activeSelf == true
expect "GetOutVehicleButton"/GameObject.activeSelf == false
