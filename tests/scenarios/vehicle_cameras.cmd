# The play scene's two views through the command language: the drag switch of the camera on foot lets go
# of the target lock either way, the chase camera waits switched off until a vehicle takes it, and
# switching either on hands the one view over to it with a short blend.
scene Playarea
expect TrafficManager.playerCamera.enabled == true
expect TrafficManager.vehicleCamera.enabled == false
expect PlayerFollowCamera.rotate == true
set CrossIndication.target true
call PlayerFollowCamera.Move false
expect PlayerFollowCamera.rotate == false
expect CrossIndication.target == false
set CrossIndication.target true
call PlayerFollowCamera.Move true
expect PlayerFollowCamera.rotate == true
expect CrossIndication.target == false

# At the wheel of the player itself, for want of a car: the chase view takes over.
set "Main Camera"/VehicleCamera.distance 7
set "Main Camera"/VehicleCamera.target @Player
set "Main Camera"/VehicleCamera.enabled true
expect "Main Camera"/PlayerFollowCamera.enabled == false
frames 2
expect "Main Camera"/CameraBlend.blending == true
wait 0.6
expect "Main Camera"/CameraBlend.blending == false
expect TrafficManager.vehicleCamera.enabled == true
expect "Main Camera"/VehicleCamera.currentDistance <= 7
call "Main Camera"/VehicleCamera.NextView
expect "Main Camera"/VehicleCamera.currentView == 0

# And back on foot.
set "Main Camera"/PlayerFollowCamera.enabled true
expect "Main Camera"/VehicleCamera.enabled == false
wait 0.6
expect "Main Camera"/CameraBlend.blending == false
expect TrafficManager.playerCamera.enabled == true
