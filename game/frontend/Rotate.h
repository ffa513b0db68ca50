#pragma once
// Spins its object at constant angular speeds about its own axes, in game time, so a frozen world
// stops it too: the shop's turning stands, a sign that catches the eye.
#include "engine/core/Component.h"

namespace game {

class Rotate : public engine::Behaviour {
public:
    // Degrees per second about the object's own x, y and z axes.
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;

    void Update() override;
};

} // namespace game
