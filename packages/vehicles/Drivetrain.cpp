#include "packages/vehicles/Drivetrain.h"

#include <algorithm>
#include <cmath>

namespace packages {

namespace {
// Below this the vehicle counts as stopped: backward throttle may then select reverse, and the other way.
constexpr float kStopKmh = 1.5f;
constexpr float kTwoPi = 6.2831853f;
} // namespace

float Drivetrain::ratio(const CarSpec& spec) const {
    if (gear < 0) return spec.reverseRatio * spec.finalDrive;
    if (gear == 0) return 0.0f;
    return spec.gearRatios[static_cast<std::size_t>(std::min(gear, 5) - 1)] * spec.finalDrive;
}

Drivetrain::Output Drivetrain::step(const CarSpec& spec, float accel, float forwardKmh, float wheelRadius,
                                    float dt) {
    Output out;
    accel = std::clamp(accel, -1.0f, 1.0f);
    float throttle = 0.0f;
    // Throttle against the way the vehicle rolls brakes it first; the gear changes only once it has stopped.
    if (accel > 0.01f) {
        if (gear < 0 && forwardKmh < -kStopKmh) {
            out.serviceBrake = accel;
        } else {
            if (gear <= 0) gear = 1;
            throttle = accel;
        }
    } else if (accel < -0.01f) {
        if (gear >= 0 && forwardKmh > kStopKmh) {
            out.serviceBrake = -accel;
        } else {
            gear = -1;
            throttle = -accel;
        }
    }

    const float roadSpeed = std::abs(forwardKmh) / 3.6f;
    const float wheelRpm = roadSpeed / (kTwoPi * std::max(wheelRadius, 0.05f)) * 60.0f;
    if (shiftTimer_ > 0.0f) shiftTimer_ -= dt;
    if (gear >= 1 && shiftTimer_ <= 0.0f) {
        const float geared = wheelRpm * ratio(spec);
        if (geared > spec.upshiftRpm && gear < 5) {
            ++gear;
            shiftTimer_ = spec.shiftTime;
        } else if (gear > 1 && geared < spec.downshiftRpm) {
            --gear;
            // Down a gear only drops the clutch briefly.
            shiftTimer_ = spec.shiftTime * 0.5f;
        }
    }

    // The revs follow the wheels through the gear; pulling away, the clutch slips and lets them rise.
    const float r = ratio(spec);
    float target = spec.idleRpm + throttle * (spec.redlineRpm - spec.idleRpm) * 0.6f;
    if (r > 0.0f && shiftTimer_ <= 0.0f) {
        const float clutchRpm = spec.idleRpm + throttle * 1800.0f;
        target = std::max(wheelRpm * r, std::min(clutchRpm, spec.redlineRpm));
    }
    rpm += (std::min(target, spec.redlineRpm) - rpm) * std::min(1.0f, dt * 12.0f);
    rpm = std::clamp(rpm, spec.idleRpm * 0.5f, spec.redlineRpm);

    if (throttle > 0.0f && r > 0.0f && shiftTimer_ <= 0.0f) {
        float force = spec.torqueAt(rpm) * r * spec.drivetrainEfficiency / std::max(wheelRadius, 0.05f);
        // The limiter: the drive fades over the last few km/h below the top speed, and at the redline.
        const float limit = gear < 0 ? spec.reverseTopSpeed : spec.topSpeed;
        force *= std::clamp((limit - std::abs(forwardKmh)) / 4.0f, 0.0f, 1.0f);
        if (wheelRpm * r >= spec.redlineRpm) force = 0.0f;
        out.driveForce = force * throttle * (gear < 0 ? -1.0f : 1.0f);
    } else if (r > 0.0f && throttle == 0.0f && roadSpeed > 1.0f) {
        out.engineBrake = spec.engineBrakeForce;
    }
    return out;
}

} // namespace packages
