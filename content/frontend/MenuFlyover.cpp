#include "content/frontend/MenuFlyover.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

#include <cmath>

namespace content {

void MenuFlyover::Start() {
    place();
}

void MenuFlyover::LateUpdate() {
    angle = std::fmod(angle + degreesPerSecond * engine::Time::deltaTime(), 360.0f);
    place();
}

void MenuFlyover::place() {
    const float a = glm::radians(angle);
    transform().setPosition(centre + glm::vec3(std::sin(a) * radius, height, std::cos(a) * radius));
    // Aimed short of the centre's ground, so the skyline fills the lower half under the title.
    transform().lookAt(centre + glm::vec3(0.0f, 12.0f, 0.0f));
}

} // namespace content

using content::MenuFlyover;
DT_REGISTER(MenuFlyover, engine::Behaviour) {
    DT_FIELDS(c, radius, height, degreesPerSecond, angle);
}
