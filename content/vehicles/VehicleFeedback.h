#pragma once
// Passes what the controller does to what a player sees and hears of it each frame: the revs, the
// throttle and a slide to the engine note, braking and reversing to the lamps. The engine runs while the
// controller is on: a parked vehicle nobody sits in stands silent and dark.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace packages {
class CarController;
class BikeController;
class EngineSound;
} // namespace packages

namespace content::vehicles {

class VehicleLights;

class VehicleFeedback : public engine::Behaviour {
public:
    engine::Ref<packages::CarController> car;
    engine::Ref<packages::BikeController> bike;
    engine::Ref<packages::EngineSound> sound;
    engine::Ref<VehicleLights> lights;
    engine::Ref<engine::Transform> fork; // the motorbike's, turned with its front wheel
    bool engineRunning = true;           // a parked vehicle nobody sits in stands silent

    // The fork turns before the controller places the front wheel (in its late update), so the wheel
    // under it ends where the simulation has it.
    void Update() override;
    void LateUpdate() override;
};

} // namespace content::vehicles
