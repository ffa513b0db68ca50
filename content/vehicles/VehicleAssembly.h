#pragma once
// A whole drivable vehicle: the body of its style built in code, fitted to Bullet's raycast vehicle
// through its own metrics (so the wheels turn where they are drawn), its engine note, its lamps fed by
// what the driver does. The root is the centre of mass, as the controllers want it; the model hangs
// under it as "Body", its wheels found by their names. Who drives it (the player, the traffic, the
// police) is added by the templates that make one.
#include "content/vehicles/VehicleLook.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>

namespace engine {
class GameObject;
}
namespace packages {
struct CarSpec;
}

namespace content::vehicles {

class VehicleAssembly {
public:
    // A car or a motorbike (by the look's style) standing with its wheels on the ground at `ground`.
    static engine::GameObject* build(const VehicleLook& look, const glm::vec3& ground,
                                     const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                     std::string name = "");
    // The physics of a style fitted to its model: the style's designers' numbers, with the chassis box,
    // the wheels and their radius taken from where the body draws them.
    static packages::CarSpec specFor(VehicleStyle style);
    // How far above the ground the root (the centre of mass) stands at rest.
    static float rootHeight(VehicleStyle style);
};

} // namespace content::vehicles
