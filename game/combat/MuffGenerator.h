#pragma once
// Throws a spent casing out of the weapon on every shot: a copy of the casing template, turned and
// sent off along this object's forward axis.
#include "engine/core/Component.h"
#include "engine/core/Template.h"

#include <glm/vec3.hpp>

namespace game {

class MuffGenerator : public engine::Behaviour {
public:
    engine::Prefab muff;
    float muffSpeed = 1.0f;
    glm::vec3 muffRotation{0.0f}; // Euler angles in degrees, about the copy's own axes
    bool activateOnAwake = false;

    void Start() override;
    // Received from the weapon on every shot.
    void Activate();
};

} // namespace game
