/*
 * Spins until something with the player's tag enters its volume, then broadcasts the ammunition
 * amount to that object and removes itself.
 */
#include "game/combat/SimplePickup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Value.h"
#include "engine/physics/BoxCollider.h"

namespace game {

void SimplePickup::Start() {
    engine::Collider* volume = gameObject().getComponent<engine::Collider>();
    // A box is only the fallback shape; whichever collider is used becomes a trigger, since the
    // pickup relies on OnTriggerEnter.
    if (!volume) volume = gameObject().addComponent<engine::BoxCollider>();
    volume->setIsTrigger(true);
}

void SimplePickup::Update() {
    transform().rotate(glm::vec3(0.0f, rotationSpeed * engine::Time::deltaTime(), 0.0f));
}

void SimplePickup::OnTriggerEnter(engine::Collider& other) {
    if (!other.compareTag(playerTag)) return;
    engine::broadcastMessage(other.gameObject(), "AddAmmoToWeapon", engine::Value(ammoAmountToAdd));
    engine::destroy(gameObject());
}

} // namespace game

using game::SimplePickup;
DT_REGISTER(SimplePickup, engine::Behaviour) {
    DT_FIELDS(c, ammoAmountToAdd, playerTag, rotationSpeed);
}
