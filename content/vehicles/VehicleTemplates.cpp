#include "content/vehicles/VehicleTemplates.h"

#include "content/vehicles/VehicleAssembly.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "packages/vehicles/BikeController.h"
#include "packages/vehicles/CarController.h"

namespace content::vehicles {

VehicleStyle VehicleTemplates::streetStyle() {
    // Mostly private cars, some vans, a taxi now and then.
    const float pick = engine::Random::value();
    if (pick < 0.40f) return VehicleStyle::Hatchback;
    if (pick < 0.72f) return VehicleStyle::Saloon;
    if (pick < 0.88f) return VehicleStyle::Van;
    return VehicleStyle::Taxi;
}

engine::GameObject* VehicleTemplates::parked(const VehicleLook& look) {
    engine::GameObject* root = VehicleAssembly::build(look, glm::vec3(0.0f));
    // Nobody at the wheel: a switched-off controller holds the vehicle where it stands.
    if (auto* car = root->getComponent<packages::CarController>()) car->setEnabled(false);
    if (auto* bike = root->getComponent<packages::BikeController>()) bike->setEnabled(false);
    return root;
}

} // namespace content::vehicles
