/*
 * Each activation spawns one casing at this object's position and rotation, turns the copy, then
 * throws it along this object's own forward axis, so the extra turn does not change the direction
 * of flight. A casing without a rigidbody gets no velocity.
 */
#include "game/combat/MuffGenerator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void MuffGenerator::Start() {
    if (activateOnAwake) Activate();
}

void MuffGenerator::Activate() {
    if (!muff) return;
    engine::GameObject* copy = engine::instantiate(muff, transform().position(), transform().rotation());
    if (!copy) return;
    copy->setActive(true);
    copy->transform().rotate(muffRotation, engine::Space::Self);
    if (auto* body = copy->getComponent<engine::Rigidbody>())
        body->setVelocity(transform().forward() * muffSpeed);
}

} // namespace game

using game::MuffGenerator;
DT_REGISTER(MuffGenerator, engine::Behaviour) {
    DT_FIELDS(c, muff, muffSpeed, muffRotation, activateOnAwake);
    DT_OPS(c, Activate);
}
