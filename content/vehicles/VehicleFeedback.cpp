/*
 * Carries the controller's state to the fork, the engine note and the lamps, once a frame. Update
 * turns the fork; LateUpdate reads whichever controller is on and writes the sound and lights
 * fields, which those components act on themselves.
 */
#include "content/vehicles/VehicleFeedback.h"

#include "content/vehicles/VehicleLights.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "packages/vehicles/BikeController.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/EngineSound.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace content::vehicles {

void VehicleFeedback::Update() {
    if (fork && bike)
        fork->setLocalRotation(glm::angleAxis(glm::radians(bike->steerAngle), glm::vec3(0, 1, 0)));
}

void VehicleFeedback::LateUpdate() {
    // These defaults stand when neither controller is enabled, and they silence the note and clear
    // both lamp flags.
    float accel = 0.0f, rpm = 0.0f;
    bool sliding = false, backward = false, running = false;
    if (car && car->isActiveAndEnabled()) {
        accel = car->accel;
        rpm = car->rpm;
        sliding = car->isSliding;
        // The flag is taken inverted: `Backward` false counts as backing here.
        backward = !car->Backward;
        running = true;
    } else if (bike && bike->isActiveAndEnabled()) {
        accel = bike->accel;
        rpm = bike->rpm;
        sliding = bike->isSliding;
        backward = !bike->Backward;
        running = true;
    }
    if (sound) {
        sound->rpm = running ? rpm : 0.0f;
        // Reverse throttle revs the engine as well: -0.8 sounds like 0.8.
        sound->throttle = running ? std::clamp(std::abs(accel), 0.0f, 1.0f) : 0.0f;
        sound->sliding = running && sliding ? 1.0f : 0.0f;
    }
    // The 0.05 margin keeps a slight throttle from lighting the brake lamps: rolling ahead, -0.5
    // lights them and -0.03 doesn't.
    if (lights) {
        // Backward throttle on a car rolling ahead is its brake pedal.
        lights->braking = running && ((accel < -0.05f && !backward) || (accel > 0.05f && backward) ||
                                      (car && car->brake) || (bike && bike->brake));
        lights->reversing = running && backward;
    }
}

} // namespace content::vehicles

using content::vehicles::VehicleFeedback;
DT_REGISTER(VehicleFeedback, engine::Behaviour) {
    DT_FIELDS(c, car, bike, sound, lights, fork);
}
