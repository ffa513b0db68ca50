#pragma once
// On traffic people and vehicles: removes them once far from the player and out of every camera's
// view (the traffic then spawns more), and wrecks a traffic vehicle under fire.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

#include <functional>

namespace game {

class DestroyFarObject : public engine::Behaviour {
public:
    float clearDistance = 150.0f;
    engine::Ref<engine::GameObject> myRoot;
    engine::Ref<engine::Renderer> myBody;
    bool human = false;
    bool vehicle = false;
    float life = 100.0f;

    // The vehicle's own part of a wreck: its traffic driver set to EmptyOff and switched off, its car
    // or bike controller switched off and the explosion of its parts holder shown. Those controllers
    // are still to come; until they are, the vehicles' builder installs this. Returns false when the
    // traffic driver is already off (the vehicle was wrecked before), which ends the wreck there.
    static inline std::function<bool(engine::GameObject& vehicle)> wreckVehicle;

    void Update() override;
    void DestoryByMachineGun(float temp);
};

} // namespace game
