/*
 * Keeps a vehicle's status in step between its traffic driver and its parts holder, and passes
 * trigger contacts to the game's hook while that status is Player.
 */
#include "packages/vehicles/VehicleParts.h"

#include "packages/vehicles/TrafficDriver.h"

namespace packages {

TrafficDriver* VehicleParts::trafficDriver(const engine::GameObject& vehicle) {
    return vehicle.getComponent<TrafficDriver>();
}

VehicleStatus VehicleParts::statusOf(const engine::GameObject& vehicle) {
    if (const TrafficDriver* driver = trafficDriver(vehicle)) return driver->vehicleStatus;
    if (auto* parts = vehicle.getComponent<VehicleParts>()) return parts->ownStatus_;
    return VehicleStatus::EmptyOff;
}

// Writes both copies, though statusOf prefers the driver's: if the driver is removed later, the
// holder still has the last status set here.
void VehicleParts::setStatus(engine::GameObject& vehicle, VehicleStatus status) {
    if (auto* parts = vehicle.getComponent<VehicleParts>()) parts->ownStatus_ = status;
    if (TrafficDriver* driver = trafficDriver(vehicle)) driver->vehicleStatus = status;
}

void VehicleParts::OnTriggerEnter(engine::Collider& other) {
    if (!onPlayerVehicleTrigger || statusOf(gameObject()) != VehicleStatus::Player) return;
    onPlayerVehicleTrigger(gameObject(), other, isBike());
}

} // namespace packages
