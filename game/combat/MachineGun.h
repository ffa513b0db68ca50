#pragma once
// The machine gun's spinning barrel: turns about its own forward axis while told to.
#include "engine/core/Component.h"

namespace game {

class MachineGun : public engine::Behaviour {
public:
    float speed = 10.0f; // degrees per second
    bool rotate = false;

    void Update() override;
};

} // namespace game
