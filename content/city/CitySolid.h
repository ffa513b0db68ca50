#pragma once
// A solid box of the city (a building's block, a piece of wall, a railing) as its collider is made:
// centred on `centre`, `size` along its own axes, turned `yaw` radians about +Y.
#include <glm/vec3.hpp>

namespace content {

struct CitySolid {
    glm::vec3 centre{0.0f};
    glm::vec3 size{1.0f};
    float yaw = 0.0f;
};

} // namespace content
