#include "content/vehicles/TrafficTemplates.h"

#include "content/people/PeopleClips.h"
#include "content/people/PersonBody.h"
#include "content/people/PersonLook.h"
#include "content/vehicles/VehicleBody.h"
#include "content/vehicles/VehicleTemplates.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/DestroyFarObject.h"
#include "game/vehicles/SeatedBody.h"
#include "packages/character/HumanoidPose.h"
#include "packages/character/Ragdoll.h"
#include "packages/vehicles/BikeController.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/TrafficDriver.h"
#include "packages/vehicles/TrafficManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace content::vehicles {
namespace {

// Counted, not drawn from the game's random source: the traffic's looks never shift the game's draws.
std::uint32_t nextSeed() {
    static std::uint32_t copies = 0;
    return ++copies * 2246822519u;
}

// A cry cut short: the voice jumps up in pitch and breaks off.
engine::AudioClipPtr cry(const char* name, float fromHz, float peakHz, float seconds) {
    const int rate = engine::AudioClip::kDefaultFrequency;
    const auto frames = static_cast<std::size_t>(seconds * static_cast<float>(rate));
    std::vector<float> samples(frames);
    float phase = 0.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        const float hz = fromHz + (peakHz - fromHz) * std::min(1.0f, t * 3.0f) - (peakHz - fromHz) * 0.4f * t;
        phase += 2.0f * std::numbers::pi_v<float> * hz / static_cast<float>(rate);
        // Harmonics and a little roughness make it a throat rather than a whistle.
        const float voice = std::sin(phase) + 0.6f * std::sin(2.0f * phase) + 0.3f * std::sin(3.0f * phase) +
                            0.15f * std::sin(5.0f * phase + std::sin(37.0f * phase));
        const float envelope = std::min(1.0f, t * 25.0f) * (t < 0.8f ? 1.0f : (1.0f - t) * 5.0f);
        samples[i] = 0.3f * envelope * voice;
    }
    return engine::AudioClip::fromSamples(name, std::move(samples), 1, rate);
}

const std::vector<engine::AudioClipPtr>& driverCries() {
    static const std::vector<engine::AudioClipPtr> clips = {cry("driver cry low", 170.0f, 320.0f, 0.55f),
                                                            cry("driver cry high", 230.0f, 430.0f, 0.45f)};
    return clips;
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
    // A vehicle as the missions know one: the ones that send the player to take a car or a bike off its
    // driver find it, and the people it hits are run over.
    VehicleTemplates::markForMissions(*root, look.style == VehicleStyle::Motorbike
                                                 ? game::VehicleType::Type::Bike
                                                 : game::VehicleType::Type::Car);
    return root;
}

const engine::TemplateRegistration car(TrafficTemplates::kCar, [] {
    return traffic(VehicleLook::make(VehicleTemplates::streetStyle(), nextSeed()));
});
const engine::TemplateRegistration motorbike(TrafficTemplates::kMotorbike, [] {
    return traffic(VehicleLook::make(VehicleStyle::Motorbike, nextSeed()));
});

} // namespace

engine::GameObject* TrafficTemplates::seatDriver(engine::GameObject& vehicle, people::PersonKind kind) {
    engine::Transform* seat = VehicleBody::part(vehicle, "SitPoint");
    if (!seat) return nullptr;
    auto* car = vehicle.getComponent<game::CarComponents>();
    auto* bike = vehicle.getComponent<game::BikeComponents>();
    const bool astride = vehicle.getComponent<packages::BikeController>() != nullptr;
    const people::PersonLook look = people::PersonLook::make(kind, nextSeed());
    // His root at the seat, where the parts holder keeps him while the vehicle is driven.
    engine::GameObject* person = people::PersonBody::build(look, seat, "Driver");
    // Thrown out, the same skeleton falls as a ragdoll, its bodies made only then.
    auto* ragdoll = person->addComponent<packages::Ragdoll>();
    ragdoll->animatedComponents.push_back("HumanoidPose");
    auto* seated = person->addComponent<game::SeatedBody>();
    seated->captureStanding();
    auto* voice = person->addComponent<engine::AudioSource>();
    voice->playOnAwake = false;
    voice->spatialBlend = 1.0f;
    voice->minDistance = 3.0f;

    // Posed once and left so: the seat carries the body, and nothing plays on it while it sits.
    const packages::HumanoidSkeleton skeleton = packages::HumanoidSkeleton::make(look.build);
    auto* pose = person->addComponent<packages::HumanoidPose>();
    pose->setup(skeleton, nullptr);
    packages::HumanoidBonePose sitting;
    const auto& clips = people::PeopleClips::shared();
    (astride ? clips.rideSeat : clips.driveSeat)->samplePhase(0.0f, sitting);
    pose->apply(sitting);
    pose->setEnabled(false);
    // The hips on the seat, the rest of him hanging from them.
    using packages::HumanoidBone;
    if (engine::Transform* hips = people::PersonBody::bone(*person, HumanoidBone::Hips))
        hips->setLocalPosition(hips->localPosition() - skeleton.bones[0].restPosition);
    if (!astride) {
        // Below the dashboard and the doors nobody sees a driver's lap and legs: their meshes are put
        // away (not removed: thrown out, he has them again), which spares the frame a third of the
        // driver's drawing.
        for (HumanoidBone b :
             {HumanoidBone::Hips, HumanoidBone::UpperLegL, HumanoidBone::UpperLegR, HumanoidBone::LowerLegL,
              HumanoidBone::LowerLegR, HumanoidBone::FootL, HumanoidBone::FootR})
            if (engine::Transform* bone = people::PersonBody::bone(*person, b))
                for (engine::Transform* part : bone->children())
                    if (part->gameObject().name() == "Mesh") {
                        part->gameObject().setActive(false);
                        seated->hiddenParts.emplace_back(&part->gameObject());
                    }
    }
    if (car) {
        car->driver = &person->transform();
        car->deathSoundClips = driverCries();
    } else if (bike) {
        bike->driver = &person->transform();
        bike->deathSoundClips = driverCries();
    }
    return person;
}

engine::GameObject* TrafficTemplates::seatDriver(engine::GameObject& vehicle) {
    return seatDriver(vehicle, people::PersonKind::Citizen);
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
