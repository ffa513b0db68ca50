// "GalleryCar": a saloon of the vehicle gallery on its own, with a body box to stand on the street, for
// scripts that want a real-looking car somewhere (`spawn GalleryCar at (x, y, z) facing DEG`), such as a
// look at the chase camera behind it in the play scene.
#include "content/vehicles/VehicleBody.h"
#include "content/vehicles/VehicleLook.h"
#include "content/vehicles/VehicleMetrics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"

namespace content::vehicles {
namespace {

const engine::TemplateRegistration galleryCar("GalleryCar", [] {
    engine::GameObject* car =
        VehicleBody::build(VehicleLook::make(VehicleStyle::Saloon, 3), nullptr, "GalleryCar");
    car->setTag("Vehicle");
    const VehicleMetrics& m = VehicleMetrics::of(VehicleStyle::Saloon);
    auto* body = car->addComponent<engine::BoxCollider>();
    body->setSize(m.chassisHalfExtents * 2.0f);
    body->setCenter(m.chassisCentre);
    return car;
});

} // namespace
} // namespace content::vehicles
