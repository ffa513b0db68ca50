/*
 * Passes one fact on at every update, whether the chase component is active, to light bar and
 * siren; unset references are skipped, and no chase means both off.
 */
#include "content/vehicles/PoliceBeacons.h"

#include "content/vehicles/VehicleLights.h"
#include "engine/core/Registry.h"
#include "game/vehicles/ChasePolice.h"
#include "packages/vehicles/EngineSound.h"

namespace content::vehicles {

void PoliceBeacons::Update() {
    const bool chasing = chase && chase->isActiveAndEnabled();
    if (lights) lights->flashing = chasing;
    if (sound) sound->siren = chasing;
}

} // namespace content::vehicles

using content::vehicles::PoliceBeacons;
DT_REGISTER(PoliceBeacons, engine::Behaviour) {
    DT_FIELDS(c, chase, lights, sound);
}
