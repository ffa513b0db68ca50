#pragma once
// What the pickups look like: a few bundles of notes with their paper bands, an ammunition can with
// rounds standing by it, and the guns left in the street (an assault rifle, a six-barrelled machine gun)
// over a glowing ring, turning slowly and bobbing so they catch the eye on the pavement. Their meshes are
// shared by every copy, so a street of drops is a draw or two.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace content {

class PickupSpin : public engine::Behaviour {
public:
    float degreesPerSecond = 90.0f;
    float bob = 0.06f; // metres up and down
    void Update() override;

private:
    float phase_ = 0.0f;
    float base_ = 0.0f;
    bool started_ = false;
};

class PickupLooks {
public:
    // Under `pickup`, on a child that turns.
    static void money(engine::GameObject& pickup);
    static void bullets(engine::GameObject& pickup);
    static void ak47(engine::GameObject& pickup);
    static void machineGun(engine::GameObject& pickup);
};

} // namespace content
