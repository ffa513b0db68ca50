#include "game/vehicles/CarComponents.h"

#include "engine/core/Registry.h"
#include "game/combat/MarkerPlacement.h"

namespace game {

engine::Transform* CarComponents::CrossInstantiate() {
    return makeMarkerAbove(transform(), cross);
}

void CarComponents::CrossVisible(engine::Transform* temp) {
    moveMarkerOnto(transform(), temp);
}

} // namespace game

using game::CarComponents;
DT_REGISTER(CarComponents, engine::Behaviour) {
    DT_FIELDS(c, Explosion, cross);
    DT_OPS(c, CrossInstantiate, CrossVisible);
}
