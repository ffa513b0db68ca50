#include "packages/vehicles/CarController.h"

#include "packages/vehicles/VehicleRig.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace packages {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kAirDensity = 1.2f;
// Brake share of the front axle: the weight goes forward under braking.
constexpr float kFrontBrakeShare = 0.6f;
// A stopped car with no throttle holds itself on its brakes, so it does not creep and may fall asleep.
constexpr float kHoldBrake = 3000.0f;
// A tyre giving less than this share of the force wanted of it slides; so does a car whose sideways speed
// passes `kSlideSideSpeed` (m/s).
constexpr float kSlideSkid = 0.8f;
constexpr float kSlideSideSpeed = 2.0f;
constexpr float kSlideHold = 0.1f;
} // namespace

void CarController::Awake() {
    body_ = gameObject().getComponent<engine::Rigidbody>();
    vehicle_ = gameObject().getComponent<engine::RaycastVehicle>();
}

void CarController::applySpec(const CarSpec& spec) {
    spec_ = spec;
    const VehicleRig rig = VehicleRig::fit(gameObject(), spec, 0.2f, {{0, 1, 2, 3}, 2, 4.0f, 3.0f, true});
    body_ = rig.body;
    vehicle_ = rig.vehicle;
    built_ = true;
}

void CarController::ensureBuilt() {
    if (!built_) applySpec(CarSpec::named(model));
}

void CarController::drive(float throttle, float steering, bool handbrake) {
    accel = throttle;
    steer = steering;
    brake = handbrake;
}

engine::Transform* CarController::frontLeftWheel() const {
    return wheels.empty() ? nullptr : wheels.front().get();
}

void CarController::FixedUpdate() {
    ensureBuilt();
    engine::Rigidbody* b = body_.get();
    engine::RaycastVehicle* v = vehicle_.get();
    if (!b || !v || v->wheelCount() < 4) return;
    const float dt = engine::Time::fixedDeltaTime();
    const glm::vec3 velocity = b->velocity();
    const glm::vec3 forward = transform().forward();
    const float forwardKmh = glm::dot(velocity, forward) * 3.6f;
    speed = std::abs(forwardKmh);

    // Engine and gearbox.
    Drivetrain::Output out = drivetrain_.step(spec_, accel, forwardKmh, spec_.wheelRadius, dt);
    gear = drivetrain_.gear;
    rpm = drivetrain_.rpm;
    Backward = !drivetrain_.backward();

    // Brakes: the service brake on all four, the handbrake and the engine on their wheels.
    float brakes[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        brakes[i] =
            out.serviceBrake * spec_.brakeForce * (i < 2 ? kFrontBrakeShare : 1.0f - kFrontBrakeShare) * 0.5f;
    if (brake) {
        brakes[2] += spec_.handbrakeForce * 0.5f;
        brakes[3] += spec_.handbrakeForce * 0.5f;
    }
    const int driven0 = spec_.frontDrive ? 0 : 2;
    brakes[driven0] += out.engineBrake * 0.5f;
    brakes[driven0 + 1] += out.engineBrake * 0.5f;
    const bool holding = std::abs(accel) <= 0.01f && speed < 1.5f;
    for (int i = 0; i < 4; ++i) {
        if (holding) brakes[i] = std::max(brakes[i], kHoldBrake);
        // Bullet's brake acts only on a wheel without drive; a locked handbrake wheel takes no drive.
        const bool driven = i == driven0 || i == driven0 + 1;
        const float force = driven && !(brake && i >= 2) ? out.driveForce * 0.5f : 0.0f;
        v->setEngineForce(i, force);
        v->setBrake(i, force != 0.0f ? 0.0f : brakes[i]);
        v->setFrictionSlip(i,
                           i < 2 ? spec_.frontGrip : spec_.rearGrip * (brake ? spec_.handbrakeGrip : 1.0f));
    }

    // Steering: less lock and slower hands the faster the car goes.
    const float high = std::clamp(speed / std::max(spec_.steerReduceSpeed, 1.0f), 0.0f, 1.0f);
    const float lock = spec_.maxSteerAngle + (spec_.highSpeedSteerAngle - spec_.maxSteerAngle) * high;
    const float rate = spec_.steerSpeed + (spec_.highSpeedSteerSpeed - spec_.steerSpeed) * high;
    const float target = std::clamp(steer, -1.0f, 1.0f) * lock;
    steerAngle += std::clamp(target - steerAngle, -rate * dt, rate * dt);
    // Ackermann: the inner wheel turns tighter than the outer, both round the same centre on the rear axle.
    const float wheelbase = std::max(spec_.wheelPositions[0].z - spec_.wheelPositions[2].z, 0.5f);
    const float track = spec_.wheelPositions[1].x - spec_.wheelPositions[0].x;
    const float t = std::tan(glm::radians(std::abs(steerAngle)));
    float left = 0.0f, right = 0.0f;
    if (t > 1e-4f) {
        const float radius = wheelbase / t; // of the axle's middle
        const float inner = std::atan(wheelbase / std::max(radius - track * 0.5f, 0.1f));
        const float outer = std::atan(wheelbase / (radius + track * 0.5f));
        const float sign = steerAngle > 0.0f ? 1.0f : -1.0f;
        left = sign * (steerAngle > 0.0f ? outer : inner);
        right = sign * (steerAngle > 0.0f ? inner : outer);
    }
    v->setSteering(0, left);
    v->setSteering(1, right);

    // Air and rolling resistance; nothing for a car standing still, so a parked one sleeps.
    const float vel = glm::length(velocity);
    if (vel > 0.05f) {
        glm::vec3 resist = -velocity * (0.5f * kAirDensity * spec_.dragArea * vel);
        if (v->wheelInContact(0) || v->wheelInContact(2))
            resist -= forward * (spec_.rollingResistance * spec_.mass * kGravity *
                                 std::clamp(forwardKmh / 3.6f, -1.0f, 1.0f));
        b->addForce(resist);
    }

    // Sliding: a tyre past its grip, or the car moving sideways.
    const float side = std::abs(glm::dot(velocity, transform().right()));
    bool sliding = side > kSlideSideSpeed;
    for (int i = 0; i < 4 && !sliding; ++i)
        sliding = v->wheelInContact(i) && v->skidInfo(i) < kSlideSkid;
    // A wheel snapped to full lock scrubs for a step or two; only a slide that lasts counts.
    slideTime_ = sliding ? slideTime_ + dt : 0.0f;
    isSliding = slideTime_ >= kSlideHold;
}

void CarController::OnDisable() {
    engine::RaycastVehicle* v = vehicle_.get();
    if (!v) return;
    for (int i = 0; i < v->wheelCount(); ++i) {
        v->setEngineForce(i, 0.0f);
        v->setBrake(i, kHoldBrake);
    }
    isSliding = false;
}

void CarController::LateUpdate() {
    if (engine::RaycastVehicle* v = vehicle_.get()) VehicleRig::placeWheels(*v, wheels);
}

} // namespace packages

using packages::CarController;
DT_REGISTER(CarController, engine::Behaviour) {
    DT_FIELDS(c, accel, steer, brake, model);
    DT_READ_ONLY(c, speed, Backward, gear, rpm, isSliding, steerAngle);
    DT_FIELDS(c, wheels);
    c.property("frontLeftWheel",
               [](CarController& car) { return engine::Ref<engine::Transform>(car.frontLeftWheel()); });
}
