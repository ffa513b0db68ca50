#pragma once
// Fits a built vehicle (VehicleBody) for damage: a VehicleDamage on its root that smokes and burns from
// the bonnet of its style, and its explosion, an inactive child "Explosion" at the middle of the body
// with the kit's bang, switching the lamps off when it goes. Until an owner hooks the damage, running
// out of health sets the explosion off.
#include "content/vehicles/VehicleLook.h"

namespace engine {
class GameObject;
}
namespace packages {
class Explosion;
class VehicleDamage;
} // namespace packages

namespace content::vehicles {

class VehicleWreckKit {
public:
    static packages::VehicleDamage& equip(engine::GameObject& vehicle, VehicleStyle style);
    // The explosion child equip made; null for a vehicle not equipped.
    static packages::Explosion* explosionOf(engine::GameObject& vehicle);
};

} // namespace content::vehicles
