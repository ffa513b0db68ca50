#pragma once
// A four-wheeled car on the Rigidbody of its root: whoever drives it (the player's controls, a traffic
// driver, the police driver) writes `accel`, `steer` and `brake`; every physics step the controller turns
// them into engine force, gears, brakes and steering on its RaycastVehicle, and it places the wheel
// meshes from the simulated wheels every frame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"
#include "packages/vehicles/CarSpec.h"
#include "packages/vehicles/Drivetrain.h"

#include <string>
#include <vector>

namespace packages {

class CarController : public engine::Behaviour {
public:
    // --- commands, read each physics step ---
    // Throttle, -1..1. Forward throttle drives; backward throttle brakes while the car rolls forward and,
    // once it has stopped, reverses (and forward throttle brakes a reversing car the same way).
    float accel = 0.0f;
    float steer = 0.0f;              // -1 full left .. 1 full right
    bool brake = false;              // the handbrake: locks the rear wheels, which then lose grip
    std::string model = "hatchback"; // the CarSpec the car is built from when none was given

    // --- state, written by the controller ---
    float speed = 0.0f; // km/h, current, whichever way the car rolls
    // The controller's direction flag: set while the throttle drives the car ahead (a forward gear, or
    // neutral at a stop), clear while reverse is engaged. Read the other way round from its name, as the
    // police driver does: it gives throttle only while the flag is set.
    bool Backward = true;
    int gear = 0; // -1 reverse, 0 neutral, 1..5
    float rpm = 0.0f;
    bool isSliding = false;  // a tyre is past its grip (for the skid sound and marks)
    float steerAngle = 0.0f; // degrees the front wheels are turned, positive to the right
    // Wheel meshes, front left, front right, rear left, rear right (children of the car, no colliders):
    // placed on the simulated wheels each frame, so they spin and steer. Empty entries are skipped.
    std::vector<engine::Ref<engine::Transform>> wheels;

    // Builds the car on this object: the Rigidbody's mass, the chassis box, the wheels. Keeps a body and
    // a box already there, resizing them.
    void applySpec(const CarSpec& spec);
    const CarSpec& spec() const { return spec_; }
    // The commands in one call, for a driver that sets them every step.
    void drive(float throttle, float steering, bool handbrake);
    engine::Transform* frontLeftWheel() const;
    engine::RaycastVehicle* vehicle() const { return vehicle_.get(); }
    engine::Rigidbody* body() const { return body_.get(); }

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    // Switched off, nobody drives: the engine lets go and the brakes hold the car where it stops.
    void OnDisable() override;

private:
    void ensureBuilt();

    CarSpec spec_;
    Drivetrain drivetrain_;
    bool built_ = false;
    float slideTime_ = 0.0f;
    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<engine::RaycastVehicle> vehicle_;
};

} // namespace packages
