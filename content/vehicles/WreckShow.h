#pragma once
// The "Wrecks" gallery's timer: runs a vehicle's damage out a set number of frames after the scene
// starts, counted in frames rather than seconds so a screenshot of frame N catches the burst however
// long the first frames took to draw; and keeps another vehicle burning, its health held, for as long as
// the gallery is looked at.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "packages/vehicles/VehicleDamage.h"

namespace content::vehicles {

class WreckShow : public engine::Behaviour {
public:
    engine::Ref<packages::VehicleDamage> target;
    int burstAfterFrames = 108;
    engine::Ref<packages::VehicleDamage> keepBurning;
    float burningHealth = 14.0f;

    void Update() override;

private:
    int frames_ = 0;
};

} // namespace content::vehicles
