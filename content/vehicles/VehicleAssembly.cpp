/*
 * Fits a style's physics numbers to the places its model draws things, then builds a vehicle from
 * the two. Physics positions are relative to the centre of mass and drawn ones to the model's
 * origin, so specFor and build both subtract the same centreOfMass. build makes the body first,
 * because the controller's wheels, the fork and the lamps are looked up in it afterwards.
 * VehicleFeedback is then handed the controller, sound and lights it connects.
 */
#include "content/vehicles/VehicleAssembly.h"

#include "content/vehicles/VehicleBody.h"
#include "content/vehicles/VehicleFeedback.h"
#include "content/vehicles/VehicleLights.h"
#include "content/vehicles/VehicleMetrics.h"
#include "content/vehicles/VehicleSoundKit.h"
#include "engine/core/GameObject.h"
#include "packages/vehicles/BikeController.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/CarSpec.h"
#include "packages/vehicles/EngineSound.h"

#include <cctype>
#include <string>

namespace content::vehicles {
namespace {

// Specs are looked up by the style's name in lower case: "Hatchback" becomes "hatchback". The cast
// to unsigned char is there because tolower is undefined for negative char values.
std::string specName(VehicleStyle style) {
    std::string name = VehicleLook::styleName(style);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The centre of mass in the model's space (the model's origin is on the ground under the middle of the
// wheelbase): the designers' offset from the middle of the chassis box.
glm::vec3 centreOfMass(VehicleStyle style, const packages::CarSpec& spec) {
    const VehicleMetrics& m = VehicleMetrics::of(style);
    return m.chassisCentre + spec.centreOfMassOffset;
}

} // namespace

packages::CarSpec VehicleAssembly::specFor(VehicleStyle style) {
    packages::CarSpec spec = packages::CarSpec::named(specName(style));
    const VehicleMetrics& m = VehicleMetrics::of(style);
    const glm::vec3 com = centreOfMass(style, spec);
    // The drawn body overrides the named spec's box, radius and wheel positions; the remaining
    // numbers, centreOfMassOffset among them, stay as designed.
    spec.chassisHalfExtents = m.chassisHalfExtents;
    spec.wheelRadius = m.wheelRadius;
    if (m.wheelCount == 2) {
        // The bike's controller reads the front wheel first and the rear third.
        spec.wheelPositions[0] = m.wheels[0] - com;
        spec.wheelPositions[1] = m.wheels[0] - com;
        spec.wheelPositions[2] = m.wheels[1] - com;
        spec.wheelPositions[3] = m.wheels[1] - com;
    } else {
        for (int i = 0; i < 4; ++i)
            spec.wheelPositions[static_cast<std::size_t>(i)] = m.wheels[static_cast<std::size_t>(i)] - com;
    }
    return spec;
}

// With a radius of 0.3, a wheel centre drawn at 0.3 and a centre of mass at 0.5, the wheel lies at
// -0.2 from the root, which gives 0.3 + 0.2 = 0.5.
float VehicleAssembly::rootHeight(VehicleStyle style) {
    const packages::CarSpec spec = specFor(style);
    return spec.wheelRadius - spec.wheelPositions[0].y;
}

engine::GameObject* VehicleAssembly::build(const VehicleLook& look, const glm::vec3& ground,
                                           const glm::quat& rotation, std::string name) {
    const packages::CarSpec spec = specFor(look.style);
    const glm::vec3 com = centreOfMass(look.style, packages::CarSpec::named(specName(look.style)));
    engine::GameObject* root =
        engine::GameObject::create(name.empty() ? VehicleLook::styleName(look.style) : std::move(name));
    root->transform().setPosition(ground + rotation * glm::vec3(0.0f, rootHeight(look.style), 0.0f));
    root->transform().setRotation(rotation);

    engine::GameObject* body = VehicleBody::build(look, &root->transform(), "Body");
    // Cancels the root's offset, so the model's own ground level comes back to `ground`.
    body->transform().setLocalPosition(-com);

    auto* feedback = root->addComponent<VehicleFeedback>();
    feedback->lights = body->getComponent<VehicleLights>();
    const VehicleMetrics& m = VehicleMetrics::of(look.style);
    auto* sound = root->addComponent<packages::EngineSound>();
    if (m.wheelCount == 2) {
        auto* bike = root->addComponent<packages::BikeController>();
        bike->applySpec(spec);
        // Wheels are appended in the metrics' order, the front one first; the controller
        // identifies them by index, so the order matters.
        for (int i = 0; i < 2; ++i)
            bike->wheels.emplace_back(VehicleBody::part(*root, VehicleMetrics::wheelName(look.style, i)));
        feedback->bike = bike;
        feedback->fork = VehicleBody::part(*root, "Fork");
        sound->setSounds(VehicleSoundKit::bikeSounds());
    } else {
        auto* car = root->addComponent<packages::CarController>();
        car->applySpec(spec);
        for (int i = 0; i < 4; ++i)
            car->wheels.emplace_back(VehicleBody::part(*root, VehicleMetrics::wheelName(look.style, i)));
        feedback->car = car;
        sound->setSounds(VehicleSoundKit::carSounds());
    }
    // The note's rev range must match the controller's, whose rpm is passed to it each frame.
    sound->idleRpm = spec.idleRpm;
    sound->maxRpm = spec.redlineRpm;
    feedback->sound = sound;
    return root;
}

} // namespace content::vehicles
