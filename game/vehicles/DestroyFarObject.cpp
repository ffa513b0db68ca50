#include "game/vehicles/DestroyFarObject.h"

#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody.h"
#include "game/missions/UIManager.h"
#include "packages/vehicles/TrafficManager.h"

#include <glm/geometric.hpp>

namespace game {

void DestroyFarObject::Update() {
    packages::TrafficManager* traffic = packages::TrafficManager::manager.get();
    if (!traffic || !traffic->player) return;
    if (glm::distance(transform().position(), traffic->player->position()) <= clearDistance) return;
    if (myBody && myBody->isVisible()) return;
    if (myRoot) engine::destroy(myRoot.get());
    if (human) {
        traffic->currentHumans -= 1;
        traffic->released(myRoot.get());
    }
    if (vehicle) traffic->currentVehicles -= 1;
    // Counted once: the root goes at the end of this frame, and this component with it.
    setEnabled(false);
}

void DestroyFarObject::DestoryByMachineGun(float temp) {
    life -= temp;
    if (life > 0.0f) return;
    // Without the traffic driver yet, this component's own switch marks a vehicle wrecked once.
    if (!enabled()) return;
    if (wreckVehicle && !wreckVehicle(gameObject())) return;
    if (auto* body = gameObject().getComponent<engine::Rigidbody>()) {
        body->setVelocity(glm::vec3(0.0f));
        body->setIsKinematic(true);
    }
    setEnabled(false);
    if (UIManager* ui = UIManager::instance.get()) {
        ui->deadEnemyCount();
        ui->RemoveVehicle_destroyed(&transform());
    }
    engine::destroy(&gameObject(), 5.0f);
}

} // namespace game

using game::DestroyFarObject;
DT_REGISTER(DestroyFarObject, engine::Behaviour) {
    DT_FIELDS(c, clearDistance, myRoot, myBody, human, vehicle, life);
    DT_OPS(c, DestoryByMachineGun);
}
