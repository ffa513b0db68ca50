#pragma once
// What a car holds for the game and for the vehicle package: its door trigger, door and seat, its own
// driver (seated while the traffic drives the car, thrown out dead at the door when the player takes
// it), its explosion, its target-marker template, the driver's death sounds and how the vehicle camera
// sees it.
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "packages/vehicles/CameraViewSetting.h"
#include "packages/vehicles/VehicleParts.h"

#include <vector>

namespace game {

class CarComponents : public packages::VehicleParts {
public:
    engine::Ref<engine::Transform> handleTrigger; // the door trigger; an ejected driver lands here
    engine::Ref<engine::Transform> door;
    engine::Ref<engine::Transform> sitPoint;
    engine::Ref<engine::Transform> driver; // may be empty
    engine::Ref<engine::Transform>
        Explosion;        // inactive until the vehicle is wrecked (DestroyFarObject shows it)
    engine::Prefab cross; // the marker template
    std::vector<engine::AudioClipPtr> deathSoundClips;
    packages::CameraViewSetting cameraViewSetting;
    bool driving = true;

    // How hard (m/s) the driver is thrown out, away from the car's side.
    static constexpr float kThrowSpeed = 1.5f;

    void Update() override;

    // The marker made as a child of the car, its node returned; none without a template.
    engine::Transform* CrossInstantiate();
    // An existing marker moved under the car, 1.2 above its origin.
    void CrossVisible(engine::Transform* temp);

    bool isBike() const override { return false; }
    engine::Transform* doorTrigger() const override { return handleTrigger.get(); }
    engine::Transform* doorHinge() const override { return door.get(); }
    engine::Transform* seat() const override { return sitPoint.get(); }
    const packages::CameraViewSetting& viewSetting() const override { return cameraViewSetting; }
    void setDriving(bool value) override { driving = value; }
};

} // namespace game
