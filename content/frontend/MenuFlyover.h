#pragma once
// The menu's camera: circles the city slowly, high over the rooftops, looking down into its middle.
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace content {

class MenuFlyover : public engine::Behaviour {
public:
    glm::vec3 centre{0.0f, 0.0f, 0.0f};
    float radius = 520.0f;
    float height = 120.0f;
    float degreesPerSecond = 3.0f;
    float angle = 35.0f; // degrees round the centre, from +Z

    void Start() override;
    void LateUpdate() override;

private:
    void place();
};

} // namespace content
