#pragma once
// A motorbike on the Rigidbody of its root, on two wheels in line: driven through the same `accel`,
// `steer` and `brake` as a car. The controller leans the bike into its turns as far as speed and steering
// call for and holds it there; a hard knock (or a lean far past that) releases the hold and the bike
// falls over (`fallen`) until it is stood up again.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"
#include "packages/vehicles/CarSpec.h"
#include "packages/vehicles/Drivetrain.h"

#include <vector>

namespace packages {

class BikeController : public engine::Behaviour {
public:
    // --- commands, read each physics step (as a car's) ---
    float accel = 0.0f;
    float steer = 0.0f; // -1 full left .. 1 full right
    bool brake = false; // the rear brake, hard

    // --- designers' values ---
    float maxLean = 45.0f;        // degrees
    float leanRate = 10.0f;       // how fast the lean closes on its target, per second
    float fallSpeedChange = 5.0f; // m/s a knock must change the bike's speed by to throw it over
    float fallLean = 65.0f;       // degrees of lean past which it falls anyway

    // --- state, written by the controller ---
    float speed = 0.0f;   // km/h
    bool Backward = true; // the direction flag, as the car's: set unless reverse is engaged
    int gear = 0;
    float rpm = 0.0f;
    bool isSliding = false;
    float steerAngle = 0.0f; // degrees, positive right
    float leanAngle = 0.0f;  // degrees the bike leans now, positive to the right
    float targetLean = 0.0f; // degrees the turn calls for
    bool fallen = false;
    // Wheel meshes, front and rear (children of the bike, no colliders).
    std::vector<engine::Ref<engine::Transform>> wheels;

    void applySpec(const CarSpec& spec);
    const CarSpec& spec() const { return spec_; }
    void drive(float throttle, float steering, bool rearBrake);
    // Back on its wheels where it lies, heading as it was, at rest.
    void StandUp();
    engine::RaycastVehicle* vehicle() const { return vehicle_.get(); }
    engine::Rigidbody* body() const { return body_.get(); }

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    // Switched off (parked, nobody on it) the bike stands on its own: its roll and pitch are frozen,
    // unless it is lying down already.
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void ensureBuilt();
    // Nobody riding: the wheels held and the bike kept upright, as on its stand (unless it lies fallen).
    void park();

    CarSpec spec_;
    Drivetrain drivetrain_;
    bool built_ = false;
    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<engine::RaycastVehicle> vehicle_;
};

} // namespace packages
