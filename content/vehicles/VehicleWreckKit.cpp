#include "content/vehicles/VehicleWreckKit.h"

#include "content/vehicles/VehicleBody.h"
#include "content/vehicles/VehicleLights.h"
#include "content/vehicles/VehicleMetrics.h"
#include "content/vehicles/VehicleSoundKit.h"
#include "engine/core/GameObject.h"
#include "packages/vehicles/Explosion.h"
#include "packages/vehicles/VehicleDamage.h"

namespace content::vehicles {

packages::VehicleDamage& VehicleWreckKit::equip(engine::GameObject& vehicle, VehicleStyle style) {
    const VehicleMetrics& m = VehicleMetrics::of(style);
    // A whole vehicle hangs its model under "Body" (its root is the centre of mass); a bare model is its
    // own frame.
    glm::vec3 model(0.0f);
    for (engine::Transform* child : vehicle.transform().children())
        if (child->gameObject().name() == "Body") model = child->localPosition();
    const glm::vec3 c = m.chassisCentre + model, h = m.chassisHalfExtents;

    engine::GameObject* boom = engine::GameObject::create("Explosion", &vehicle.transform());
    boom->setActive(false);
    boom->transform().setLocalPosition(c);
    auto* explosion = boom->addComponent<packages::Explosion>();
    explosion->clip = VehicleSoundKit::explosion();
    explosion->vehicle = &vehicle;
    if (auto* lights = vehicle.getComponentInChildren<VehicleLights>())
        explosion->switchOff.emplace_back(lights);
    if (style == VehicleStyle::Motorbike) {
        explosion->radius = 6.0f;
        explosion->force = 400.0f;
    }

    auto* damage = vehicle.addComponent<packages::VehicleDamage>();
    // The top of the bonnet, a little short of its front edge; on the bike, the engine under the tank.
    damage->bonnet = style == VehicleStyle::Motorbike ? glm::vec3(c.x, c.y, c.z + 0.1f)
                                                      : glm::vec3(c.x, c.y + 0.05f * h.y, c.z + 0.72f * h.z);
    const engine::Ref<engine::GameObject> root(&vehicle);
    damage->onExploded = [root](packages::VehicleDamage&) {
        if (engine::GameObject* v = root.get())
            if (packages::Explosion* e = explosionOf(*v)) e->gameObject().setActive(true);
    };
    return *damage;
}

packages::Explosion* VehicleWreckKit::explosionOf(engine::GameObject& vehicle) {
    for (engine::Transform* child : vehicle.transform().children())
        if (auto* e = child->gameObject().getComponent<packages::Explosion>()) return e;
    return nullptr;
}

} // namespace content::vehicles
