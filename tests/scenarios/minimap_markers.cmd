# The play scene's marks on the mini-map: mission 10 looks for a car, so a parked car near the player
# shows its car icon while a red car does not; a checkpoint route's one flag is kept by the controller.
prefs set FirstTime 123456
prefs set Mission 10
prefs set Level 10
prefs set Total_Money 500
scene Playarea
# Only the cars this script places: the traffic, which the mission would show as well, stays home.
set TrafficManager.maxVehicles 0
set TrafficManager.maxParked 0
expect UIManager.currentLevel == 10
expect "CheckVehicleMiniMap"/GameObject.activeSelf == false

# A car parked near the player before the mission: its icon stays hidden.
spawn ParkedCar as "Taxi" at (62, -99.85, 190) facing 30
spawn ParkedRedCar as "Red Car" at (20, -99.85, 180)
frames 10
expect "Taxi"/MiniMapItem.enabled == false
expect count "MiniMapCar(Clone)" == 0

# Mission 10 started at its marker: the volume carried with the player shows the car, not the red one.
set "Player"/Transform.position (40, -99.85, 169.5)
frames 10
call "MissionButton"/Button.click
frames 30
call "StartButton"/Button.click
frames 30
expect UIManager.onMission == true
expect "CheckVehicleMiniMap"/GameObject.activeSelf == true
expect "CheckVehicleMiniMap"/Transform.position == (40, -99.85, 169.5)
expect "Taxi"/MiniMapItem.enabled == true
expect "Taxi"/MiniMapItem.cacheItem.name == "MiniMapCar(Clone)"
expect "Taxi"/MiniMapItem.cacheItem.activeSelf == true
expect "Red Car"/MiniMapItem.enabled == false
expect "CheckVehicleMiniMap"/VehicleNearItem.list.count == 1
expect "CheckVehicleMiniMap"/VehicleNearItem.list[0].gameObject.name == "Taxi"

# The car driven far off: hidden again.
set "Taxi"/Transform.position (400, -99.85, 190)
frames 10
expect "Taxi"/MiniMapItem.enabled == false
expect "Taxi"/MiniMapItem.cacheItem.activeSelf == false
expect "CheckVehicleMiniMap"/VehicleNearItem.list.count == 0

# A route: its first checkpoint makes the flag and leaves it with the controller; the route hands it on.
spawn level_Checkpoint_1 as "Route" at (-40, 0, 240)
frames 5
expect UIManager.cacheItem.name == "MiniMapCheckpoint(Clone)"
expect "Checkpoint 1"/MiniMapItem.cacheItem.name == "MiniMapCheckpoint(Clone)"
call "Route"/CheckPoint.nextCheckpoint
frames 5
expect "Route"/CheckPoint.current == 2
expect "Checkpoint 1"/GameObject.activeSelf == false
expect "Checkpoint 2"/GameObject.activeSelf == true
expect "Checkpoint 2"/MiniMapItem.cacheItem.name == "MiniMapCheckpoint(Clone)"
expect count "MiniMapCheckpoint(Clone)" == 1
expect UIManager.cacheItem.activeSelf == true
