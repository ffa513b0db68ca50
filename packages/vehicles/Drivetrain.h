#pragma once
// The engine and automatic gearbox of a car or a motorbike: picks the gear from the driver's throttle and
// the road speed (five forward, neutral, reverse), follows the revs, and gives the force at the driven
// wheels, the share of the service brake and the engine's braking.
#include "packages/vehicles/CarSpec.h"

namespace packages {

class Drivetrain {
public:
    struct Output {
        float driveForce = 0.0f;   // N along the vehicle's forward axis (negative in reverse)
        float serviceBrake = 0.0f; // 0..1 of the brakes
        float engineBrake = 0.0f;  // N against the rolling, on the driven wheels
    };

    // One physics step: `accel` is the driver's throttle (-1..1), `forwardKmh` the speed along the
    // vehicle's forward axis (negative rolling backwards), `wheelRadius` the driven wheels'.
    Output step(const CarSpec& spec, float accel, float forwardKmh, float wheelRadius, float dt);

    int gear = 0; // -1 reverse, 0 neutral, 1..5
    float rpm = 0.0f;
    bool backward() const { return gear < 0; }

private:
    float ratio(const CarSpec& spec) const;
    float shiftTimer_ = 0.0f;
};

} // namespace packages
