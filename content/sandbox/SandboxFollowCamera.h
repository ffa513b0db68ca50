#pragma once
// A camera that trails a target from behind and above, easing towards its place so that the view stays
// calm when the target turns or stops.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

namespace content {

class SandboxFollowCamera : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    float distance = 8.0f;          // behind the target
    float height = 4.5f;            // above the target's feet
    float lookHeight = 1.2f;        // the point of the target it looks at
    float positionSharpness = 4.0f; // higher follows more tightly
    float turnSharpness = 1.5f;     // how quickly the view swings round behind the target
    float yaw = 0.0f;               // degrees about +Y the camera looks along

    // Jumps to the resting place behind the target at once.
    void Snap();

    void Start() override;
    void LateUpdate() override;

private:
    glm::vec3 restingPosition() const;
    glm::vec3 lastTargetPosition_{0.0f};
};

} // namespace content
