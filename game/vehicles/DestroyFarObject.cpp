#include "game/vehicles/DestroyFarObject.h"

#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/AICharacterControl.h"
#include "game/missions/UIManager.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/CarComponents.h"
#include "packages/vehicles/BikeController.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/Explosion.h"
#include "packages/vehicles/TrafficDriver.h"
#include "packages/vehicles/TrafficManager.h"
#include "packages/vehicles/VehicleDamage.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {
namespace {

// Every vehicle explosion hurts the people round it, whoever wrecked the vehicle.
[[maybe_unused]] const bool hurtInstalled = [] {
    packages::Explosion::hurtPeople = &DestroyFarObject::hurtPeopleNear;
    return true;
}();

float shareAt(glm::vec3 centre, glm::vec3 at, float radius) {
    return radius > 0.0f ? std::clamp(1.0f - glm::distance(centre, at) / radius, 0.0f, 1.0f) : 0.0f;
}

} // namespace

void DestroyFarObject::hurtPeopleNear(glm::vec3 centre, float radius, float damage) {
    std::vector<AICharacterControl*> hurt;
    for (engine::Collider* c : engine::Physics::overlapSphere(centre, radius)) {
        auto* person = c->gameObject().getComponentInParent<AICharacterControl>();
        if (!person || std::find(hurt.begin(), hurt.end(), person) != hurt.end()) continue;
        hurt.push_back(person);
    }
    for (AICharacterControl* person : hurt) {
        const int amount =
            static_cast<int>(std::lround(damage * shareAt(centre, person->transform().position(), radius)));
        if (amount > 0) person->deadAfterBullet(amount);
    }
    if (UIManager* ui = UIManager::instance.get(); ui && ui->player) {
        const float amount = damage * shareAt(centre, ui->player->position(), radius);
        if (amount > 0.0f) ui->LifeLoss(amount);
    }
}

void DestroyFarObject::Start() {
    hookDamage();
}

void DestroyFarObject::hookDamage() {
    auto* damage = gameObject().getComponent<packages::VehicleDamage>();
    if (!damage || hooked_) return;
    hooked_ = true;
    const engine::Ref<DestroyFarObject> self(this);
    damage->onExploded = [self](packages::VehicleDamage&) {
        if (DestroyFarObject* far = self.get()) far->wreck();
    };
}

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
    // The shots batter the vehicle as crashes do: it smokes and burns on its way to the wreck, and is
    // wrecked here at once should its damage run out first.
    hookDamage();
    if (auto* damage = gameObject().getComponent<packages::VehicleDamage>()) damage->damage(temp);
    if (life > 0.0f) return;
    wreck();
}

void DestroyFarObject::wreck() {
    // A vehicle is wrecked once: while its traffic driver is on; one without a driver, while this
    // component is.
    if (auto* driver = gameObject().getComponent<packages::TrafficDriver>()) {
        if (!driver->enabled()) return;
        driver->vehicleStatus = packages::VehicleStatus::EmptyOff;
        driver->setEnabled(false);
    } else if (!enabled()) {
        return;
    }
    if (auto* car = gameObject().getComponent<packages::CarController>())
        car->setEnabled(false);
    else if (auto* bike = gameObject().getComponent<packages::BikeController>())
        bike->setEnabled(false);
    engine::Transform* explosion = nullptr;
    if (auto* car = gameObject().getComponent<CarComponents>())
        explosion = car->Explosion.get();
    else if (auto* bike = gameObject().getComponent<BikeComponents>())
        explosion = bike->Explosion.get();
    if (explosion) explosion->gameObject().setActive(true);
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
    // Wrecked by gunfire with health to spare: the vehicle's damage ends in the wreck too.
    if (auto* damage = gameObject().getComponent<packages::VehicleDamage>(); damage && !damage->exploded())
        damage->damage(damage->health);
}

} // namespace game

using game::DestroyFarObject;
DT_REGISTER(DestroyFarObject, engine::Behaviour) {
    DT_FIELDS(c, clearDistance, myRoot, myBody, human, vehicle, life);
    DT_OPS(c, DestoryByMachineGun);
}
