#include "packages/vehicles/VehicleDriveInput.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "packages/vehicles/BikeController.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/VehicleManager.h"

#include <algorithm>
#include <cmath>

namespace packages {

namespace {

bool held(const engine::Ref<engine::Button>& b) {
    return b && b->isActiveAndEnabled() && b->isPressed();
}

} // namespace

void VehicleDriveInput::showDriving(bool drivingNow) {
    if (drivingShown_ == drivingNow) return;
    drivingShown_ = drivingNow;
    if (drivingControls) drivingControls->setActive(drivingNow);
    // Only what was showing goes, and only that comes back: the loadout keeps hiding the controls of
    // the weapons not in hand.
    if (drivingNow) {
        hidden_.clear();
        for (auto& o : onFootControls)
            if (o && o->activeSelf()) {
                o->setActive(false);
                hidden_.emplace_back(o);
            }
    } else {
        for (auto& o : hidden_)
            if (o) o->setActive(true);
        hidden_.clear();
    }
}

void VehicleDriveInput::Update() {
    using engine::Input;
    using engine::Key;
    VehicleManager* vm = VehicleManager::manager.get();
    engine::GameObject* vehicle = vm ? vm->currentVehicle.get() : nullptr;
    showDriving(vehicle != nullptr);

    // F is the keyboard's button: on touch it presses the get-in button while that is offered; at the
    // wheel it presses the get-out button while that shows (never in a mission vehicle, never rolling).
    if (vm && Input::getKeyDown(Key::F)) {
        if (vehicle) {
            const bool offered = vm->getOutVehicle ? vm->getOutVehicle->activeInHierarchy() : !vm->isCarDrive;
            if (offered) vm->GetOutVehicle();
        } else if (vm->controlMode == ControlMode::touch && vm->getInVehicle &&
                   vm->getInVehicle->activeInHierarchy())
            vm->GetInVehicle();
    }
    if (!vehicle) {
        accel = steer = 0.0f;
        brake = false;
        return;
    }

    // Keys, arrows and a pad's stick all come through the two named axes.
    float throttle = Input::getAxis("Vertical") + Input::getAxis(kThrottleAxis) - Input::getAxis(kBrakeAxis);
    if (held(accelButton)) throttle += 1.0f;
    if (held(reverseButton)) throttle -= 1.0f;
    accel = std::clamp(throttle, -1.0f, 1.0f);

    float wanted = Input::getAxis("Horizontal");
    if (held(leftButton)) wanted -= 1.0f;
    if (held(rightButton)) wanted += 1.0f;
    wanted = std::clamp(wanted, -1.0f, 1.0f);
    // A key is all or nothing: the wheel turns towards it rather than snapping.
    const float step = steerSpeed * engine::Time::deltaTime();
    steer = std::abs(wanted - steer) <= step ? wanted : steer + (wanted > steer ? step : -step);

    brake = Input::getKey(Key::Space) || held(handbrakeButton);

    if (auto* car = vehicle->getComponent<CarController>())
        car->drive(accel, steer, brake);
    else if (auto* bike = vehicle->getComponent<BikeController>())
        bike->drive(accel, steer, brake);
}

} // namespace packages

using packages::VehicleDriveInput;
DT_REGISTER(VehicleDriveInput, engine::Behaviour) {
    DT_FIELDS(c, accelButton, reverseButton, leftButton, rightButton, handbrakeButton, drivingControls,
              onFootControls, steerSpeed);
    DT_READ_ONLY(c, accel, steer, brake);
}
