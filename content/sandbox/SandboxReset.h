#pragma once
// Remembers where the character and the crate began and puts them back there on request (the sandbox's
// Reset button calls ResetPositions).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace content {

class SandboxReset : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::Transform> crate;
    glm::vec3 playerStart{0.0f};
    glm::vec3 crateStart{0.0f};
    int resets = 0;

    void Start() override;
    void ResetPositions();

private:
    glm::quat playerStartRotation_{1, 0, 0, 0};
    glm::quat crateStartRotation_{1, 0, 0, 0};
};

} // namespace content
