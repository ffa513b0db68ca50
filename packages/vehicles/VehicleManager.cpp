#include "packages/vehicles/VehicleManager.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace packages {

void VehicleManager::Awake() {
    manager = this;
}

void VehicleManager::OnDestroy() {
    if (manager.get() == this) manager = nullptr;
}

void VehicleManager::Update() {
    drivingTimer = std::max(0.0f, drivingTimer - engine::Time::deltaTime());
}

void VehicleManager::GetOutVehicle() {
    if (drivingTimer > 0.0f) return;
    driving = false;
    drivingTimer = 3.0f;
}

} // namespace packages

using packages::VehicleManager;
DT_REGISTER(VehicleManager, engine::Behaviour) {
    DT_READ_ONLY(c, drivingTimer);
    DT_FIELDS(c, isCarDrive);
    DT_STATICS(c, driving, manager);
    DT_OPS(c, GetOutVehicle);
}
