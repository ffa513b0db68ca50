#include "content/vehicles/TrafficTemplates.h"

#include "content/people/PeopleClips.h"
#include "content/people/PersonBody.h"
#include "content/people/PersonLook.h"
#include "content/vehicles/VehicleBody.h"
#include "content/vehicles/VehicleTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicles/DestroyFarObject.h"
#include "packages/character/HumanoidPose.h"
#include "packages/vehicles/BikeController.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/TrafficDriver.h"
#include "packages/vehicles/TrafficManager.h"

#include <cstdint>

namespace content::vehicles {
namespace {

// Counted, not drawn from the game's random source: the traffic's looks never shift the game's draws.
std::uint32_t nextSeed() {
    static std::uint32_t copies = 0;
    return ++copies * 2246822519u;
}

engine::GameObject* traffic(const VehicleLook& look) {
    engine::GameObject* root = VehicleTemplates::parked(look);
    if (auto* car = root->getComponent<packages::CarController>()) car->setEnabled(true);
    if (auto* bike = root->getComponent<packages::BikeController>()) bike->setEnabled(true);
    auto* driver = root->getComponent<packages::TrafficDriver>();
    if (!driver) driver = root->addComponent<packages::TrafficDriver>();
    driver->vehicleStatus = packages::VehicleStatus::AI;
    driver->seed = static_cast<int>(nextSeed() & 0x7fffffffu) | 1;
    auto* far = root->addComponent<game::DestroyFarObject>();
    far->vehicle = true;
    far->myRoot = root;
    if (engine::Transform* body = VehicleBody::part(*root, "Body"))
        far->myBody = body->gameObject().getComponentInChildren<engine::MeshRenderer>();
    TrafficTemplates::seatDriver(*root);
    return root;
}

const engine::TemplateRegistration car(TrafficTemplates::kCar, [] {
    return traffic(VehicleLook::make(VehicleTemplates::streetStyle(), nextSeed()));
});
const engine::TemplateRegistration motorbike(TrafficTemplates::kMotorbike, [] {
    return traffic(VehicleLook::make(VehicleStyle::Motorbike, nextSeed()));
});

} // namespace

engine::GameObject* TrafficTemplates::seatDriver(engine::GameObject& vehicle) {
    engine::Transform* seat = VehicleBody::part(vehicle, "SitPoint");
    if (!seat) return nullptr;
    const bool astride = vehicle.getComponent<packages::BikeController>() != nullptr;
    const people::PersonLook look = people::PersonLook::make(people::PersonKind::Citizen, nextSeed());
    engine::GameObject* person = people::PersonBody::build(look, seat, "Driver");
    // Posed once and left so: the seat carries the body, and nothing plays on it while it sits.
    const packages::HumanoidSkeleton skeleton = packages::HumanoidSkeleton::make(look.build);
    auto* pose = person->addComponent<packages::HumanoidPose>();
    pose->setup(skeleton, nullptr);
    packages::HumanoidBonePose seated;
    const auto& clips = people::PeopleClips::shared();
    (astride ? clips.rideSeat : clips.driveSeat)->samplePhase(0.0f, seated);
    pose->apply(seated);
    pose->setEnabled(false);
    // The hips on the seat.
    person->transform().setLocalPosition(-skeleton.bones[0].restPosition);
    if (!astride) {
        // Below the dashboard and the doors nobody sees a driver's lap and legs: their meshes are put
        // away (not removed, so the whole person is there to show again), which spares the frame
        // a third of the driver's drawing.
        using packages::HumanoidBone;
        for (HumanoidBone b :
             {HumanoidBone::Hips, HumanoidBone::UpperLegL, HumanoidBone::UpperLegR, HumanoidBone::LowerLegL,
              HumanoidBone::LowerLegR, HumanoidBone::FootL, HumanoidBone::FootR})
            if (engine::Transform* bone = people::PersonBody::bone(*person, b))
                for (engine::Transform* part : bone->children())
                    if (part->gameObject().name() == "Mesh") part->gameObject().setActive(false);
    }
    return person;
}

void TrafficTemplates::traffic(packages::TrafficManager& manager, int maxVehicles) {
    manager.maxVehicles = maxVehicles;
    manager.vehicleTemplates = {{kCar}, {kMotorbike}};
    manager.vehicleWeights = {85, 15};
    manager.maxParked = maxVehicles > 0 ? kParked : 0;
    manager.parkedTemplates = {{VehicleTemplates::kParkedCar},
                               {VehicleTemplates::kParkedCar},
                               {VehicleTemplates::kParkedCar},
                               {VehicleTemplates::kParkedBike}};
}

} // namespace content::vehicles
