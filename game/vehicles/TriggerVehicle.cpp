#include "game/vehicles/TriggerVehicle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "game/missions/MissionControl.h"
#include "packages/vehicles/TrafficManager.h"
#include "packages/vehicles/VehicleManager.h"

namespace game {

bool TriggerVehicle::playerOnFoot() {
    auto& traffic = packages::TrafficManager::manager;
    if (traffic && traffic->playerCamera)
        return traffic->playerCamera->enabled() && !packages::VehicleManager::driving;
    return !packages::VehicleManager::driving;
}

void TriggerVehicle::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().name() != "Mission") return;
    if (playerOnFoot()) missionControl::ShowMessage(true);
}

void TriggerVehicle::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().name() != "Mission") return;
    missionControl::ShowMessage(false);
}

} // namespace game

using game::TriggerVehicle;
DT_REGISTER(TriggerVehicle, engine::Behaviour) {}
