/*
 * Copies the state of the player's current vehicle to the head-up display on each update. Update()
 * first settles whether the panel shows, and stops there if not; then it reads the car's or the
 * bike's controller, adds to the distance, redraws changed texts and calls the forward-drive hook.
 * The hook is static, so one registration serves each dashboard.
 */
#include "packages/vehicles/VehicleDashboard.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/store/Prefs.h"
#include "packages/vehicles/BikeController.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/TrafficDriver.h"
#include "packages/vehicles/TrafficManager.h"
#include "packages/vehicles/VehicleManager.h"
#include "packages/vehicles/VehicleParts.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace packages {

void VehicleDashboard::Awake() {
    // Without open preferences the counter starts from 0.
    totalDriveKM = engine::Prefs::isOpen() ? engine::Prefs::getFloat("TotalDriveKM") : 0.0f;
}

float VehicleDashboard::reportedSpeed(const engine::GameObject& vehicle, float controllerSpeed) {
    // The traffic driver measures the body's speed along its heading in m/s; the dashboard and the
    // distance it feeds count in km/h.
    if (const TrafficDriver* driver = VehicleParts::trafficDriver(vehicle)) return driver->speed() * 3.6f;
    return controllerSpeed;
}

void VehicleDashboard::show(bool visible) {
    // Touches the panel just on a change, since this runs every frame.
    if (panel && panel->activeSelf() != visible) panel->setActive(visible);
}

void VehicleDashboard::Update() {
    auto& traffic = TrafficManager::manager;
    auto& vm = VehicleManager::manager;
    engine::GameObject* vehicle = vm ? vm->currentVehicle.get() : nullptr;
    const bool on = traffic && traffic->vehicleCamera && traffic->vehicleCamera->enabled() && vehicle;
    show(on);
    if (!on) return;
    float speed = 0.0f, rpm = 0.0f;
    int gear = 0;
    // A vehicle with neither controller shows zeros and neutral.
    if (auto* car = vehicle->getComponent<CarController>()) {
        speed = car->speed;
        gear = car->gear;
        rpm = car->rpm;
    } else if (auto* bike = vehicle->getComponent<BikeController>()) {
        speed = bike->speed;
        gear = bike->gear;
        rpm = bike->rpm;
    }
    const float dt = engine::Time::deltaTime();
    // km/h times seconds, over 3600, gives kilometres: 72 km/h for 0.5 s adds 0.01.
    totalDriveKM += speed * dt / 3600.0f;

    // Redrawn only when a figure changes: the texts are rebuilt rarely, not every frame.
    const int kmh = static_cast<int>(speed);
    if (speedText && kmh != shownSpeed_) speedText->text = std::to_string(kmh) + " km/h";
    shownSpeed_ = kmh;
    if (gearText && gear != shownGear_)
        gearText->text = gear < 0 ? "R" : gear == 0 ? "N" : std::to_string(gear);
    shownGear_ = gear;
    // Rounded down to hundreds, so 3478 shows as 3400 and small wavers do not redraw the text. The
    // initial -1 is no multiple of 100, so the first update draws it.
    const int revs = static_cast<int>(rpm / 100.0f) * 100;
    if (rpmText && revs != shownRpm_) rpmText->text = std::to_string(revs) + " rpm";
    shownRpm_ = revs;
    // The lower limit of 1 keeps a maxRpm of 0 from dividing by zero.
    if (rpmBar) rpmBar->setFillAmount(rpm / std::max(maxRpm, 1.0f));

    if (automatic && gear >= 1 && speed > 1.0f && onForwardDrive)
        onForwardDrive(reportedSpeed(*vehicle, speed), dt);
}

} // namespace packages

using packages::VehicleDashboard;
DT_REGISTER(VehicleDashboard, engine::Behaviour) {
    DT_FIELDS(c, panel, speedText, gearText, rpmText, rpmBar, maxRpm, automatic, totalDriveKM);
}
