#pragma once
// The player's controls at the wheel, fed to the car's or the motorbike's controller every frame: W/S or
// the arrows (a pad's stick) drive and reverse, A/D or the arrows steer, space is the handbrake, a pad's
// triggers are the pedals; on a touch screen the HUD's pedals and steering buttons do the same. F is the
// keyboard's get-in and get-out button. While the player drives, the on-foot controls are hidden and the
// driving ones shown.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

#include <vector>

namespace packages {

class VehicleDriveInput : public engine::Behaviour {
public:
    engine::Ref<engine::Button> accelButton;   // the right pedal
    engine::Ref<engine::Button> reverseButton; // the left pedal: brakes, then reverses
    engine::Ref<engine::Button> leftButton;    // steering
    engine::Ref<engine::Button> rightButton;
    engine::Ref<engine::Button> handbrakeButton;
    engine::Ref<engine::GameObject> drivingControls;             // shown while driving
    std::vector<engine::Ref<engine::GameObject>> onFootControls; // hidden while driving
    float steerSpeed = 4.0f; // how fast the steering follows a held key or button, per second

    // What was fed last, read back by tests and the console.
    float accel = 0.0f;
    float steer = 0.0f;
    bool brake = false;

    // The axes named by a pad's triggers (0..1), when the window has a pad.
    static constexpr const char* kThrottleAxis = "TriggerRight";
    static constexpr const char* kBrakeAxis = "TriggerLeft";

    void Update() override;

private:
    void showDriving(bool drivingNow);
    bool drivingShown_ = false;
    std::vector<engine::Ref<engine::GameObject>> hidden_;
};

} // namespace packages
