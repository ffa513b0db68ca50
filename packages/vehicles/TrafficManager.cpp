#include "packages/vehicles/TrafficManager.h"

#include "engine/core/Registry.h"

namespace packages {

void TrafficManager::Awake() {
    manager = this;
}

void TrafficManager::OnDestroy() {
    if (manager.get() == this) manager = nullptr;
}

} // namespace packages

using packages::TrafficManager;
DT_REGISTER(TrafficManager, engine::Behaviour) {
    c.field("player", &TrafficManager::player)
        .field("currentHumans", &TrafficManager::currentHumans)
        .field("currentVehicles", &TrafficManager::currentVehicles)
        .field("playerCamera", &TrafficManager::playerCamera)
        .field("vehicleCamera", &TrafficManager::vehicleCamera)
        .staticField("manager", &TrafficManager::manager);
}
