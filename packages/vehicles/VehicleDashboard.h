#pragma once
// The dashboard on the head-up display while the player drives: speed in km/h, the gear and the engine's
// revs of the vehicle the player sits in, shown while the vehicle camera is on. It keeps a distance
// counter of its own, from the saved "TotalDriveKM", and hands each forward-gear update to the game's
// hook (the driving mission's distance).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/FilledImage.h"
#include "engine/ui/Text.h"

namespace packages {

class VehicleDashboard : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> panel; // shown while the vehicle camera is on
    engine::Ref<engine::Text> speedText;
    engine::Ref<engine::Text> gearText;
    engine::Ref<engine::Text> rpmText;
    engine::Ref<engine::FilledImage> rpmBar; // filled to the share of the engine's top revs
    float maxRpm = 7000.0f;
    bool automatic = true; // the gearbox shifts itself; a manual one counts no mission distance
    float totalDriveKM = 0.0f;

    // The game's hook for an update in an automatic forward gear above speed 1: the speed the traffic
    // driver reports (`v`) and the frame time. Registered by the game; none: nothing happens.
    using ForwardDriveHook = void (*)(float v, float dt);
    static inline ForwardDriveHook onForwardDrive = nullptr;

    void Awake() override;
    void Update() override;

    // The speed the vehicle's traffic driver reports, in km/h, or, for a vehicle with no traffic driver,
    // its controller's.
    static float reportedSpeed(const engine::GameObject& vehicle, float controllerSpeed);

private:
    void show(bool visible);
    int shownSpeed_ = -1;
    int shownGear_ = -100;
    int shownRpm_ = -1;
};

} // namespace packages
