#pragma once
// The scene's one vehicle manager: the player's drive requests, their rate limit, the get-in and get-out
// buttons, the vehicle the player drives, and the lock that keeps the player in a mission vehicle.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "packages/vehicles/VehicleStatus.h"

namespace packages {

// How entry is asked for: holding F (keyboard), or the on-screen get-in button.
enum class ControlMode { simple = 1, touch = 2 };

class VehicleManager : public engine::Behaviour {
public:
    VehicleStatus status = VehicleStatus::EmptyOff; // of the vehicle at whose door the player stands
    ControlMode controlMode = ControlMode::touch;
    engine::Ref<engine::GameObject> getInVehicle;
    engine::Ref<engine::GameObject> getOutVehicle;
    float drivingTimer = 0.0f;
    bool isCarDrive = false;
    static inline bool driving = false;
    static inline engine::Ref<VehicleManager> manager;

    // The vehicle the player sits in, set by the entry and cleared once he is out again.
    engine::Ref<engine::GameObject> currentVehicle;

    // The game's rules for a press of the get-in button, run on every press after the request step.
    using GetInRules = void (*)(VehicleManager& manager);
    static inline GetInRules missionRules = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    // The get-in button: asks to drive unless a request was made in the last three seconds; the
    // game's mission rules run either way.
    void GetInVehicle();
    // The get-out button: ends the drive request unless one was made in the last three seconds.
    void GetOutVehicle();

    // The current vehicle's speed in km/h as its controller reports it; 0 with none.
    float currentSpeed() const;
};

} // namespace packages
