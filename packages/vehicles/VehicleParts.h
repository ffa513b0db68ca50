#pragma once
// What the package reads from a vehicle's parts holder (the game's car and bike parts holders derive
// from this): the door trigger, the door, the seat, the camera view settings, and the `driving` flag it
// clears when the player takes the vehicle. It also keeps the vehicle's status while no traffic driver
// does, and hands what the vehicle drives into to the game's hook while the player drives it.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "packages/vehicles/CameraViewSetting.h"
#include "packages/vehicles/VehicleStatus.h"

namespace packages {

class TrafficDriver;

class VehicleParts : public engine::Behaviour {
public:
    // The game's checkpoint, finish and money rules for what a vehicle the player drives runs into;
    // `bike` tells a motorbike from a car. Registered by the game; none: nothing happens.
    using TriggerHook = void (*)(engine::GameObject& vehicle, engine::Collider& other, bool bike);
    static inline TriggerHook onPlayerVehicleTrigger = nullptr;

    virtual bool isBike() const = 0;
    virtual engine::Transform* doorTrigger() const = 0;
    virtual engine::Transform* doorHinge() const = 0; // none on a motorbike
    virtual engine::Transform* seat() const = 0;
    virtual const CameraViewSetting& viewSetting() const = 0;
    // The vehicle's own driver drives it (true) or has been put out of it (false).
    virtual void setDriving(bool value) = 0;

    void OnTriggerEnter(engine::Collider& other) override;

    // A vehicle's status: its traffic driver's when it has one, else the one its parts holder keeps.
    static VehicleStatus statusOf(const engine::GameObject& vehicle);
    static void setStatus(engine::GameObject& vehicle, VehicleStatus status);
    // The vehicle's traffic driver; null when it has none.
    static TrafficDriver* trafficDriver(const engine::GameObject& vehicle);

private:
    VehicleStatus ownStatus_ = VehicleStatus::EmptyOff;
};

} // namespace packages
