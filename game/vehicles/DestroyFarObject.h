#pragma once
// A traffic person or vehicle: for now the vehicle's life under machine-gun fire.
#include "engine/core/Component.h"

namespace game {

class DestroyFarObject : public engine::Behaviour {
public:
    float life = 100.0f;

    void DestoryByMachineGun(float temp);
};

} // namespace game
