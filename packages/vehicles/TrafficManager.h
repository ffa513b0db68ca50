#pragma once
// The scene's one traffic manager: how many traffic people and vehicles live, and the two cameras
// that take turns, the follow camera on foot and the vehicle camera at the wheel.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace packages {

class TrafficManager : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> player;
    int currentHumans = 0;
    int currentVehicles = 0;
    engine::Ref<engine::Camera> playerCamera;
    engine::Ref<engine::Camera> vehicleCamera;
    static inline engine::Ref<TrafficManager> manager;

    void Awake() override;
    void OnDestroy() override;
};

} // namespace packages
