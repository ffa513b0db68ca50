#pragma once
// What a motorbike holds for the game and for the vehicle package: its door trigger and seat, its own
// rider (carried by the bike while the traffic rides it, thrown off dead when the player takes it), the
// rider's death sounds, its explosion, its target-marker template and how the vehicle camera sees it.
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "packages/vehicles/CameraViewSetting.h"
#include "packages/vehicles/VehicleParts.h"

#include <vector>

namespace game {

class BikeComponents : public packages::VehicleParts {
public:
    engine::Ref<engine::Transform> handleTrigger;
    engine::Ref<engine::Transform> sitPoint;
    engine::Ref<engine::Transform> driver; // may be empty
    std::vector<engine::AudioClipPtr> deathSoundClips;
    engine::Ref<engine::Transform>
        Explosion;        // inactive until the vehicle is wrecked (DestroyFarObject shows it)
    engine::Prefab cross; // the marker template
    bool driving = true;
    packages::CameraViewSetting cameraViewSetting;

    // How hard (m/s) the rider is thrown off, the way he goes.
    static constexpr float kThrowSpeed = 1.5f;

    void Update() override;

    // The marker made as a child of the bike, its node returned; none without a template.
    engine::Transform* CrossInstantiate();
    // An existing marker moved under the bike, 1.2 above its origin.
    void CrossVisible(engine::Transform* temp);

    bool isBike() const override { return true; }
    engine::Transform* doorTrigger() const override { return handleTrigger.get(); }
    engine::Transform* doorHinge() const override { return nullptr; }
    engine::Transform* seat() const override { return sitPoint.get(); }
    const packages::CameraViewSetting& viewSetting() const override { return cameraViewSetting; }
    void setDriving(bool value) override { driving = value; }
};

} // namespace game
