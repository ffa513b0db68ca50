#pragma once
// The game's own rules inside the vehicle package: what a press of the get-in button does in the
// missions that hand the player a vehicle, what a car or a motorbike the player drives picks up on its
// way (checkpoints, the finish, money), and the distance of the driving mission. They are registered
// with the package when the game is loaded; tests call them directly.
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace packages {
class VehicleManager;
}

namespace game::vehicleMissionHooks {

void getInRules(packages::VehicleManager& manager);
void playerVehicleTrigger(engine::GameObject& vehicle, engine::Collider& other, bool bike);
// One dashboard update in a forward gear above walking pace: `v` the vehicle's speed, `dt` the frame.
void driveDistance(float v, float dt);

} // namespace game::vehicleMissionHooks
