#pragma once
// Effect objects that each shot switches on for a moment: a flash, a smoke puff, a tracer. Entries
// marked random show on roughly every other shot, so the effect does not look the same every time.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace game {

// One effect of a WeaponFX: the object to show, how long, and whether it shows on every shot.
struct weaponFX {
    std::string caption;
    engine::Ref<engine::GameObject> FXObject;
    bool randomize = false;
    bool resetTransform = false;
    float ActivityTime = 0.1f;
    float RemainActivityTime = 0.0f; // game clock at which the effect goes out
};

class WeaponFX : public engine::Behaviour {
public:
    std::vector<weaponFX> FXs;

    void Start() override;
    void Update() override;
    // Received from the weapon on every shot.
    void Activate();
};

} // namespace game
