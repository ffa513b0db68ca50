#pragma once
// Makes a muzzle flash flicker: a new random size and a new random turn about the barrel every frame.
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace game {

class MuzzleFX : public engine::Behaviour {
public:
    float scaleParam = 0.5f;
    glm::vec3 scaleVector{1.0f, 1.0f, 1.0f};
    float rotationSpeed = 0.5f;
    glm::vec3 eulerAngles{0.0f}; // the local angles last applied, in degrees

    void Update() override;
};

} // namespace game
