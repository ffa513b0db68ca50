/*
 * Turns presses of the get-in and get-out buttons into the shared `driving` flag, both held back
 * by one timer that Update counts down. Update also decides each frame whether the get-out button
 * is shown, from the current vehicle's speed and the mission lock. The registration at the end
 * exposes the fields and both presses by name.
 */
#include "packages/vehicles/VehicleManager.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "packages/vehicles/BikeController.h"
#include "packages/vehicles/CarController.h"

#include <algorithm>

namespace packages {

void VehicleManager::Awake() {
    manager = this;
    driving = false;
}

void VehicleManager::OnDestroy() {
    // Gives up the place only if it is still this one's: when another manager has since awoken and
    // taken it, that one stays.
    if (manager.get() == this) manager = nullptr;
}

float VehicleManager::currentSpeed() const {
    if (!currentVehicle) return 0.0f;
    if (auto* car = currentVehicle->getComponent<CarController>()) return car->speed;
    if (auto* bike = currentVehicle->getComponent<BikeController>()) return bike->speed;
    return 0.0f;
}

void VehicleManager::Update() {
    drivingTimer = std::max(0.0f, drivingTimer - engine::Time::deltaTime());
    if (!getOutVehicle) return;
    bool shown = false;
    // Only once the vehicle has stopped may the player step out, and never out of a mission vehicle.
    if (!isCarDrive && currentVehicle) shown = static_cast<int>(currentSpeed()) <= 0;
    if (getOutVehicle->activeSelf() != shown) getOutVehicle->setActive(shown);
}

void VehicleManager::GetInVehicle() {
    if (drivingTimer <= 0.0f) {
        driving = true;
        // Both buttons share this timer, so an accepted get-in also holds back get-out for three
        // seconds, and the reverse. A refused press does not restart it.
        drivingTimer = 3.0f;
    }
    if (missionRules) missionRules(*this);
}

void VehicleManager::GetOutVehicle() {
    if (drivingTimer > 0.0f) return;
    driving = false;
    drivingTimer = 3.0f;
}

} // namespace packages

using packages::ControlMode;
using packages::VehicleManager;
using packages::VehicleStatus;
DT_REGISTER(VehicleManager, engine::Behaviour) {
    engine::Registry::instance().enumType<VehicleStatus>(
        "VehicleStatus", {{"EmptyOff", 0}, {"EmptyOn", 1}, {"AI", 2}, {"Player", 3}});
    engine::Registry::instance().enumType<ControlMode>("ControlMode", {{"simple", 1}, {"touch", 2}});
    DT_FIELDS(c, status, controlMode, getInVehicle, getOutVehicle);
    DT_READ_ONLY(c, drivingTimer);
    DT_FIELDS(c, isCarDrive, currentVehicle);
    DT_STATICS(c, driving, manager);
    DT_OPS(c, GetInVehicle, GetOutVehicle);
}
