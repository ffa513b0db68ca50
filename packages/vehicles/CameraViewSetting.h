#pragma once
// How a vehicle likes to be seen from the vehicle camera, kept on the vehicle and copied into the camera
// when the player gets in: the chase distance, height and angle, and the vehicle's own viewpoints (a
// bonnet view, say) that the camera can switch to.
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <vector>

namespace packages {

struct CameraViewSetting {
    std::vector<engine::Ref<engine::Transform>> cameraViews;
    float distance = 5.0f; // behind the vehicle, along the boom
    float height = 1.0f;   // of the point the boom turns about, above the vehicle's origin
    float Angle = 20.0f;   // degrees the boom rises from behind the vehicle
};

} // namespace packages
