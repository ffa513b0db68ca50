#pragma once
// On traffic people and vehicles: removes them once far from the player and out of every camera's
// view (the traffic then spawns more), and wrecks a traffic vehicle under fire, or once its VehicleDamage
// runs out from crashes or burning: the same wreck either way, its explosion shown.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

#include <glm/vec3.hpp>

namespace game {

class DestroyFarObject : public engine::Behaviour {
public:
    static constexpr float kClearDistance = 150.0f;
    float clearDistance = kClearDistance;
    engine::Ref<engine::GameObject> myRoot;
    engine::Ref<engine::Renderer> myBody;
    bool human = false;
    bool vehicle = false;
    float life = 100.0f;

    // What an exploding vehicle does to the people round it: street people take up to `damage` as
    // bullets do, the player loses life, both falling off to nothing at `radius`.
    static void hurtPeopleNear(glm::vec3 centre, float radius, float damage);

    void Start() override;
    void Update() override;
    void DestoryByMachineGun(float temp);

private:
    void hookDamage();
    void wreck();
    bool hooked_ = false;
};

} // namespace game
