/*
 * Turns a vehicle look into a standing vehicle that can be boarded, wrecked and picked out by a
 * mission. parked builds it at the origin, switches off whichever controller it has and passes it
 * to fitParts, which adds the door trigger, the wreck kit and the parts holder pointing at both.
 * markForMissions is a separate step and belongs after fitParts, because it reaches the door
 * trigger through the parts holder.
 */
#include "content/vehicles/VehicleTemplates.h"

#include "content/playarea/TargetMarker.h"
#include "content/vehicles/VehicleAssembly.h"
#include "content/vehicles/VehicleBody.h"
#include "content/vehicles/VehicleWreckKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/CarComponents.h"
#include "packages/minimap/MiniMapIconTemplates.h"
#include "packages/minimap/MiniMapItem.h"
#include "packages/vehicles/BikeController.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/Explosion.h"

namespace content::vehicles {

VehicleStyle VehicleTemplates::streetStyle() {
    // Mostly private cars, some vans, a taxi now and then.
    const float pick = engine::Random::value();
    // The bounds are running totals, so a style's share is the gap from the bound before it: 0.40
    // hatchbacks, 0.32 saloons, 0.16 vans and the last 0.12 taxis. A pick of 0.75 fails the first
    // two tests and gives a van.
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
    fitParts(*root, look.style);
    return root;
}

void VehicleTemplates::fitParts(engine::GameObject& root, VehicleStyle style) {
    const bool bike = style == VehicleStyle::Motorbike;
    // The door trigger stands where someone gets in, reaching from the sill out onto the pavement.
    engine::Transform* doorPoint = VehicleBody::part(root, "DriverDoor");
    engine::GameObject* handle = engine::GameObject::create("HandleTrigger", &root.transform());
    handle->setTag("HandleTrigger");
    // With no "DriverDoor" part the trigger keeps the pose it was created with under the root.
    if (doorPoint) {
        // The pose is copied through world space, so the marker may sit at any depth in the
        // vehicle's hierarchy.
        handle->transform().setPosition(doorPoint->position());
        handle->transform().setRotation(doorPoint->rotation());
    }
    auto* box = handle->addComponent<engine::BoxCollider>();
    box->setIsTrigger(true);
    // Raised by half its height, so the box spans 0 to 2 above the marker rather than reaching
    // below it.
    box->setCenter({0.0f, 1.0f, 0.0f});
    box->setSize({1.4f, 2.0f, bike ? 1.4f : 1.8f});

    // Smoke, fire and the explosion woken when the vehicle is wrecked.
    VehicleWreckKit::equip(root, style);
    // equip must have run by now: it makes the child that explosionOf looks for, and the result is
    // dereferenced at once. The child is still inactive at this point.
    engine::GameObject* explosion = &VehicleWreckKit::explosionOf(root)->gameObject();

    const engine::Prefab cross{TargetMarker::kTemplate};
    if (bike) {
        auto* parts = root.addComponent<game::BikeComponents>();
        parts->handleTrigger = &handle->transform();
        parts->sitPoint = VehicleBody::part(root, "SitPoint");
        parts->Explosion = &explosion->transform();
        parts->cross = cross;
        parts->driving = true;
        parts->cameraViewSetting.distance = 4.5f;
        parts->cameraViewSetting.height = 1.2f;
        parts->cameraViewSetting.Angle = 14.0f;
    } else {
        auto* parts = root.addComponent<game::CarComponents>();
        parts->handleTrigger = &handle->transform();
        parts->door = VehicleBody::part(root, "DoorL");
        parts->sitPoint = VehicleBody::part(root, "SitPoint");
        parts->Explosion = &explosion->transform();
        parts->cross = cross;
        parts->driving = true;
        // Far enough back that the whole car and the road ahead of it are in the picture.
        parts->cameraViewSetting.distance = 7.5f;
        parts->cameraViewSetting.height = 1.4f;
        parts->cameraViewSetting.Angle = 12.0f;
    }
}

void VehicleTemplates::markForMissions(engine::GameObject& root, game::VehicleType::Type kind) {
    root.setTag("Vehicle");
    auto* item = root.addComponent<packages::MiniMapItem>();
    item->iconTemplate = engine::Prefab{packages::MiniMapIconTemplates::kCar};
    item->setEnabled(false);
    auto* type = root.addComponent<game::VehicleType>();
    type->type = kind;
    type->miniMapItem = item;
    // Only a car's holder is looked up here, so a motorbike is marked on its root alone. Both
    // marks of a car point at the same map item, so there is one icon to switch whichever mark a
    // mission reads.
    if (auto* parts = root.getComponent<game::CarComponents>(); parts && parts->handleTrigger) {
        auto* door = parts->handleTrigger->gameObject().addComponent<game::VehicleType>();
        door->type = kind;
        door->miniMapItem = item;
    }
}

} // namespace content::vehicles
