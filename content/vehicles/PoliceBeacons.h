#pragma once
// The police car's light bar and siren: flashing and sounding while its driver chases, dark and
// silent once the driver has stopped (no target, or the chase let go).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {
class ChasePolice;
}
namespace packages {
class EngineSound;
}

namespace content::vehicles {

class VehicleLights;

class PoliceBeacons : public engine::Behaviour {
public:
    engine::Ref<game::ChasePolice> chase;
    engine::Ref<VehicleLights> lights;
    engine::Ref<packages::EngineSound> sound;

    void Update() override;
};

} // namespace content::vehicles
