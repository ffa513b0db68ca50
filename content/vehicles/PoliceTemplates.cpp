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
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicles/ChasePolice.h"
#include "game/vehicles/DestroyFarObject.h"
#include "game/vehicles/VehicleType.h"
#include "packages/minimap/MiniMapIconTemplates.h"
#include "packages/minimap/MiniMapItem.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/EngineSound.h"

#include <cstdint>

namespace content::vehicles {

namespace {

// The root says "Police", and what the car meets the world with says "Vehicle": the chassis box moves
// to a child of that tag (the same box on the same body, so the car drives as before). People it hits
// are run over as by any vehicle, the missions that look for vehicles find it by it, and the mission
// that hunts police cars tells them from the traffic by the root.
void bodyColliderTaggedVehicle(engine::GameObject& root) {
    auto* chassis = root.getComponent<engine::BoxCollider>();
    if (!chassis) return;
    engine::GameObject* body = engine::GameObject::create("VehicleBody", &root.transform());
    body->setTag("Vehicle");
    auto* box = body->addComponent<engine::BoxCollider>();
    box->setSize(chassis->size());
    box->setCenter(chassis->center());
    chassis->setEnabled(false);
    auto* item = body->addComponent<packages::MiniMapItem>();
    item->iconTemplate = engine::Prefab{packages::MiniMapIconTemplates::kCar};
    item->setEnabled(false);
    auto* type = body->addComponent<game::VehicleType>();
    type->type = game::VehicleType::Type::Car;
    type->miniMapItem = item;
}

} // namespace

engine::GameObject* PoliceTemplates::policeCar() {
    const auto seed = static_cast<std::uint32_t>(engine::Random::value() * 4294967040.0f);
    engine::GameObject* root = VehicleTemplates::parked(VehicleLook::make(VehicleStyle::Police, seed));
    root->setTag("Police");
    auto* car = root->getComponent<packages::CarController>();
    car->setEnabled(true);
    bodyColliderTaggedVehicle(*root);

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
