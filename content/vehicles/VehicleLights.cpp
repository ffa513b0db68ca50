/*
 * Turns a handful of state flags into the glow of each registered lamp. Lamps join through
 * addLamp, and each Update recomputes their emissive colour with lightOf, so a glow set elsewhere
 * is overwritten on the next frame. The lens colour is separate and doesn't depend on the state.
 */
#include "content/vehicles/VehicleLights.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"

#include <cmath>

namespace content::vehicles {

void VehicleLights::addLamp(engine::MeshRenderer& lamp, LampRole role) {
    lamps_.push_back({engine::Ref<engine::MeshRenderer>(lamp), role});
    // Gives the lamp its proper glow at once, without waiting for the first Update.
    lamp.emissive = lightOf(role, 0.0f);
}

glm::vec4 VehicleLights::lensColour(LampRole role) {
    switch (role) {
    case LampRole::Head:
        return {0.86f, 0.88f, 0.9f, 1};
    case LampRole::Tail:
        return {0.5f, 0.05f, 0.05f, 1};
    case LampRole::Brake:
        return {0.42f, 0.04f, 0.04f, 1};
    case LampRole::Reverse:
        return {0.82f, 0.82f, 0.84f, 1};
    case LampRole::Indicator:
        return {0.9f, 0.5f, 0.1f, 1};
    case LampRole::PoliceRed:
        return {0.45f, 0.04f, 0.04f, 1};
    case LampRole::PoliceBlue:
        return {0.05f, 0.1f, 0.5f, 1};
    case LampRole::Sign:
        return {0.95f, 0.9f, 0.7f, 1};
    }
    return glm::vec4(1.0f);
}

glm::vec3 VehicleLights::lightOf(LampRole role, float time) const {
    // Red for the first half of each period, blue for the second.
    const bool redHalf = flashPeriod <= 0.0f || std::fmod(time, flashPeriod) < flashPeriod * 0.5f;
    switch (role) {
    case LampRole::Head:
        return headlights ? glm::vec3(1.0f, 0.95f, 0.82f) : glm::vec3(0.0f);
    case LampRole::Tail:
        return headlights ? glm::vec3(0.55f, 0.04f, 0.02f) : glm::vec3(0.0f);
    case LampRole::Brake:
        return braking ? glm::vec3(1.0f, 0.1f, 0.06f) : glm::vec3(0.0f);
    case LampRole::Reverse:
        return reversing ? glm::vec3(0.9f, 0.9f, 0.86f) : glm::vec3(0.0f);
    case LampRole::Indicator:
        return glm::vec3(0.0f);
    case LampRole::PoliceRed:
        return flashing && redHalf ? glm::vec3(1.0f, 0.06f, 0.04f) : glm::vec3(0.0f);
    case LampRole::PoliceBlue:
        return flashing && !redHalf ? glm::vec3(0.12f, 0.25f, 1.0f) : glm::vec3(0.0f);
    case LampRole::Sign:
        // The sign keeps a faint glow even with the headlights off.
        return headlights ? glm::vec3(0.7f, 0.6f, 0.3f) : glm::vec3(0.15f, 0.12f, 0.05f);
    }
    return glm::vec3(0.0f);
}

void VehicleLights::Update() {
    // Read once, so both police colours are judged at the same instant and can't be lit together.
    const float t = engine::Time::time();
    for (Lamp& l : lamps_)
        if (engine::MeshRenderer* r = l.renderer.get()) r->emissive = lightOf(l.role, t);
}

} // namespace content::vehicles

using content::vehicles::VehicleLights;
DT_REGISTER(VehicleLights, engine::Behaviour) {
    DT_FIELDS(c, braking, reversing, headlights, flashing, flashPeriod);
}
