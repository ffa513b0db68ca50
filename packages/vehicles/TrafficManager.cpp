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
    DT_FIELDS(c, player, currentHumans, currentVehicles, playerCamera, vehicleCamera);
    DT_STATICS(c, manager);
}
