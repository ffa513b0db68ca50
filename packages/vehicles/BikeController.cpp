#include "packages/vehicles/BikeController.h"

#include "packages/vehicles/VehicleRig.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace packages {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kAirDensity = 1.2f;
constexpr float kHoldBrake = 1200.0f;
constexpr float kFrontBrakeShare = 0.65f;
// The most roll speed the hold asks for, rad/s: a bike swings into a lean, it does not snap.
constexpr float kMaxRollRate = 3.0f;
constexpr int kFront = 0, kRear = 1;
} // namespace

void BikeController::Awake() {
    body_ = gameObject().getComponent<engine::Rigidbody>();
    vehicle_ = gameObject().getComponent<engine::RaycastVehicle>();
    // Parked from the start (switched off before it ever ran): on its stand, as when left.
    if (!enabledSelf()) park();
}

void BikeController::applySpec(const CarSpec& spec) {
    spec_ = spec;
    // Front and rear on the centre line; the hold keeps the roll, so the tyres' side force must not
    // fight it.
    const VehicleRig rig = VehicleRig::fit(gameObject(), spec, 0.5f, {{0, 2}, 1, 2.0f, 4.0f, false});
    body_ = rig.body;
    vehicle_ = rig.vehicle;
    built_ = true;
}

void BikeController::ensureBuilt() {
    if (!built_) applySpec(CarSpec::motorbike());
}

void BikeController::drive(float throttle, float steering, bool rearBrake) {
    accel = throttle;
    steer = steering;
    brake = rearBrake;
}

void BikeController::StandUp() {
    fallen = false;
    leanAngle = targetLean = 0.0f;
    steerAngle = 0.0f;
    engine::Rigidbody* b = body_.get();
    if (!b) return;
    glm::vec3 f = transform().forward();
    f.y = 0.0f;
    if (glm::length(f) < 1e-3f) f = {0.0f, 0.0f, 1.0f};
    f = glm::normalize(f);
    const float yaw = std::atan2(f.x, f.z);
    // Placed at once, so this very step already sees it upright.
    transform().setPosition(transform().position() + glm::vec3(0.0f, 0.3f, 0.0f));
    transform().setRotation(glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
    b->setVelocity(glm::vec3(0.0f));
    b->setAngularVelocity(glm::vec3(0.0f));
}

void BikeController::OnCollisionEnter(const engine::Collision& collision) {
    if (fallen || collision.contacts.empty()) return;
    engine::Rigidbody* self = body_.get();
    const float ownMass = self ? self->mass() : spec_.mass;
    // How much the knock changes the bike's speed: the closing speed along the contact, shared by mass
    // (all of it against something that does not move).
    glm::vec3 normal{0.0f};
    for (const auto& p : collision.contacts)
        normal += p.normal;
    if (glm::length(normal) < 1e-4f) return;
    normal = glm::normalize(normal);
    const float closing = std::abs(glm::dot(collision.relativeVelocity, normal));
    float share = 1.0f;
    if (collision.rigidbody && !collision.rigidbody->isKinematic()) {
        const float other = collision.rigidbody->mass();
        share = other / (other + ownMass);
    }
    if (closing * share >= fallSpeedChange) fallen = true;
}

void BikeController::FixedUpdate() {
    ensureBuilt();
    engine::Rigidbody* b = body_.get();
    engine::RaycastVehicle* v = vehicle_.get();
    if (!b || !v || v->wheelCount() < 2) return;
    const float dt = engine::Time::fixedDeltaTime();
    const glm::vec3 velocity = b->velocity();
    const glm::vec3 forward = transform().forward();
    const glm::vec3 right = transform().right();
    const glm::vec3 up = transform().up();
    const float forwardKmh = glm::dot(velocity, forward) * 3.6f;
    speed = std::abs(forwardKmh);

    leanAngle = glm::degrees(std::atan2(-right.y, up.y));
    if (std::abs(leanAngle) > fallLean) fallen = true;

    const Drivetrain::Output out =
        drivetrain_.step(spec_, fallen ? 0.0f : accel, forwardKmh, spec_.wheelRadius, dt);
    gear = drivetrain_.gear;
    rpm = drivetrain_.rpm;
    Backward = !drivetrain_.backward();

    float brakes[2] = {out.serviceBrake * spec_.brakeForce * kFrontBrakeShare,
                       out.serviceBrake * spec_.brakeForce * (1.0f - kFrontBrakeShare) + out.engineBrake};
    if (brake || fallen) brakes[kRear] += spec_.handbrakeForce;
    if (fallen) brakes[kFront] += spec_.brakeForce * kFrontBrakeShare;
    if (std::abs(accel) <= 0.01f && speed < 1.5f) {
        brakes[kFront] = std::max(brakes[kFront], kHoldBrake);
        brakes[kRear] = std::max(brakes[kRear], kHoldBrake);
    }
    float drive = brake || fallen || !v->wheelInContact(kRear) ? 0.0f : out.driveForce;
    // No more than the rear tyre can put down.
    const float grip = spec_.rearGrip * v->suspensionForce(kRear);
    drive = std::clamp(drive, -grip, grip);
    v->setEngineForce(kFront, 0.0f);
    v->setBrake(kFront, brakes[kFront]);
    v->setEngineForce(kRear, 0.0f);
    v->setBrake(kRear, drive != 0.0f ? 0.0f : brakes[kRear]);
    // The drive pushes at the centre of mass: on a wheel's contact patch its lever would lift the front
    // (the rider's weight over the tank keeps a road bike from wheeling).
    if (drive != 0.0f) b->addForce(forward * drive);

    const float high = std::clamp(speed / std::max(spec_.steerReduceSpeed, 1.0f), 0.0f, 1.0f);
    const float lock = spec_.maxSteerAngle + (spec_.highSpeedSteerAngle - spec_.maxSteerAngle) * high;
    const float rate = spec_.steerSpeed + (spec_.highSpeedSteerSpeed - spec_.steerSpeed) * high;
    const float wanted = fallen ? 0.0f : std::clamp(steer, -1.0f, 1.0f) * lock;
    steerAngle += std::clamp(wanted - steerAngle, -rate * dt, rate * dt);
    v->setSteering(kFront, glm::radians(steerAngle));

    // The lean a steady turn at this speed and steering needs: tan(lean) = v² tan(steer) / (g wheelbase).
    const float wheelbase = std::max(glm::length(spec_.wheelPositions[0] - spec_.wheelPositions[2]), 0.5f);
    const float vs = glm::dot(velocity, forward);
    const float leanTan = vs * vs * std::tan(glm::radians(steerAngle)) / (kGravity * wheelbase);
    targetLean = fallen ? 0.0f : std::clamp(glm::degrees(std::atan(leanTan)), -maxLean, maxLean);
    if (!fallen) {
        // Hold the roll: ask for the roll speed that closes on the target, whatever tipped it.
        const float lean = glm::radians(leanAngle);
        const float rollRate =
            std::clamp(leanRate * (glm::radians(targetLean) - lean), -kMaxRollRate, kMaxRollRate);
        // Leaning right is a turn about -forward.
        const float now = glm::dot(b->angularVelocity(), forward);
        b->addTorque(forward * (-rollRate - now), engine::ForceMode::VelocityChange);
    }

    const float vel = glm::length(velocity);
    if (vel > 0.05f) {
        glm::vec3 resist = -velocity * (0.5f * kAirDensity * spec_.dragArea * vel);
        if (v->wheelInContact(kRear))
            resist -= forward * (spec_.rollingResistance * spec_.mass * kGravity *
                                 std::clamp(forwardKmh / 3.6f, -1.0f, 1.0f));
        b->addForce(resist);
    }
    isSliding = (v->wheelInContact(kFront) && v->skidInfo(kFront) < 0.8f) ||
                (v->wheelInContact(kRear) && v->skidInfo(kRear) < 0.8f);
}

void BikeController::OnEnable() {
    if (engine::Rigidbody* b = body_.get()) b->setConstraints(engine::RigidbodyConstraints::None);
}

void BikeController::OnDisable() {
    park();
}

void BikeController::park() {
    engine::RaycastVehicle* v = vehicle_.get();
    engine::Rigidbody* b = body_.get();
    if (!v || !b) return;
    for (int i = 0; i < v->wheelCount(); ++i) {
        v->setEngineForce(i, 0.0f);
        v->setBrake(i, kHoldBrake);
    }
    if (!fallen)
        b->setConstraints(engine::RigidbodyConstraints::FreezeRotationX |
                          engine::RigidbodyConstraints::FreezeRotationZ);
}

void BikeController::LateUpdate() {
    if (engine::RaycastVehicle* v = vehicle_.get()) VehicleRig::placeWheels(*v, wheels);
}

} // namespace packages

using packages::BikeController;
DT_REGISTER(BikeController, engine::Behaviour) {
    DT_FIELDS(c, accel, steer, brake, maxLean, leanRate, fallSpeedChange, fallLean);
    DT_READ_ONLY(c, speed, Backward, gear, rpm, isSliding, steerAngle, leanAngle, targetLean, fallen);
    DT_FIELDS(c, wheels);
    DT_OPS(c, StandUp);
}
