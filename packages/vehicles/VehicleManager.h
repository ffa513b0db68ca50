#pragma once
// The scene's one vehicle manager: the player's drive requests, their rate limit, and the lock that
// keeps the player in a mission vehicle.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace packages {

class VehicleManager : public engine::Behaviour {
public:
    float drivingTimer = 0.0f;
    bool isCarDrive = false;
    static inline bool driving = false;
    static inline engine::Ref<VehicleManager> manager;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    // The get-out button: ends the drive request unless one was made in the last three seconds.
    void GetOutVehicle();
};

} // namespace packages
