#include "content/vehicles/PoliceTemplates.h"

#include "content/city/CityLayout.h"
#include "content/city/CityRoadMesh.h"
#include "content/vehicles/PoliceBeacons.h"
#include "content/vehicles/TrafficTemplates.h"
#include "content/vehicles/VehicleLights.h"
#include "content/vehicles/VehicleTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicles/ChasePolice.h"
#include "game/vehicles/DestroyFarObject.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/EngineSound.h"

#include <cstdint>

namespace content::vehicles {

engine::GameObject* PoliceTemplates::policeCar() {
    const auto seed = static_cast<std::uint32_t>(engine::Random::value() * 4294967040.0f);
    engine::GameObject* root = VehicleTemplates::parked(VehicleLook::make(VehicleStyle::Police, seed));
    root->setTag("Police");
    auto* car = root->getComponent<packages::CarController>();
    car->setEnabled(true);

    auto* chase = root->addComponent<game::ChasePolice>();
    chase->_AIType = game::AIType::ChasePlayer;
    if (engine::GameObject* player = engine::GameObject::findWithTag("Player"))
        chase->targetChase = &player->transform();
    // The whole city is a brake zone to the police: the throttle eases off towards the chase speed
    // instead of the gentle crawl and the handbrake of open country.
    chase->inBrakeZone = true;
    chase->maximumSpeedInBrakeZone = kChaseSpeed;
    // A car plans its way over the carriageways and the crossings between them, not over the pavements
    // that people walk on.
    chase->navigatorAreas = (1 << CityLayout::kRoadArea) | (1 << CityRoadMesh::kCrossingArea);

    auto* beacons = root->addComponent<PoliceBeacons>();
    beacons->chase = chase;
    beacons->lights = root->getComponentInChildren<VehicleLights>();
    beacons->sound = root->getComponent<packages::EngineSound>();

    // An officer at the wheel: the car's own driver, thrown out should the player take the car.
    TrafficTemplates::seatDriver(*root, people::PersonKind::Police);

    auto* far = root->addComponent<game::DestroyFarObject>();
    far->myRoot = root;
    far->myBody = root->getComponentInChildren<engine::MeshRenderer>();
    far->vehicle = true;
    return root;
}

namespace {
const engine::TemplateRegistration policeCarTemplate(PoliceTemplates::kPoliceCar,
                                                     [] { return PoliceTemplates::policeCar(); });
} // namespace

} // namespace content::vehicles
