/*
 * Adds speed times the frame time about z while rotate is set: 10 gives 5 degrees in half a
 * second.
 */
#include "game/combat/MachineGun.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void MachineGun::Update() {
    if (rotate) transform().rotate(glm::vec3(0.0f, 0.0f, speed * engine::Time::deltaTime()));
}

} // namespace game

using game::MachineGun;
DT_REGISTER(MachineGun, engine::Behaviour) {
    DT_FIELDS(c, speed, rotate);
}
