#include "game/vehicles/BikeComponents.h"

#include "engine/core/Registry.h"
#include "game/combat/MarkerPlacement.h"

namespace game {

engine::Transform* BikeComponents::CrossInstantiate() {
    return makeMarkerAbove(transform(), cross);
}

void BikeComponents::CrossVisible(engine::Transform* temp) {
    moveMarkerOnto(transform(), temp);
}

} // namespace game

using game::BikeComponents;
DT_REGISTER(BikeComponents, engine::Behaviour) {
    DT_FIELDS(c, Explosion, cross);
    DT_OPS(c, CrossInstantiate, CrossVisible);
}
