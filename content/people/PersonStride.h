#pragma once
// Tells a person's pose player how fast the person really goes over the ground, whatever moves it (its
// body, a navigation agent, a path), so the gait's cycle keeps pace and the planted foot does not slide.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

namespace packages {
class HumanoidPose;
}

namespace content::people {

class PersonStride : public engine::Behaviour {
public:
    engine::Ref<packages::HumanoidPose> pose;
    // How quickly the measured speed follows the real one (1/s): a frame's jitter must not jerk the legs.
    float response = 12.0f;
    float speed() const { return speed_; }

    void Start() override;
    void Update() override;

private:
    glm::vec3 last_{0.0f};
    float speed_ = 0.0f;
};

} // namespace content::people
