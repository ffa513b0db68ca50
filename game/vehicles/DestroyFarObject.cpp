#include "game/vehicles/DestroyFarObject.h"

#include "engine/core/Registry.h"

namespace game {

void DestroyFarObject::DestoryByMachineGun(float temp) {
    life -= temp;
}

} // namespace game

using game::DestroyFarObject;
DT_REGISTER(DestroyFarObject, engine::Behaviour) {
    DT_FIELDS(c, life);
    DT_OPS(c, DestoryByMachineGun);
}
