/*
 * Each physics step refreshes the two axes, builds a world-space move from them and passes it to
 * the character's Move with the crouch and jump flags. The axes persist between steps, so a
 * release fades out from the last dragged value. JumpDown only sets a flag, which the next step
 * consumes.
 */
#include "packages/character/MainPlayerUserControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "packages/joystick/Joystick.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace packages {

void MainPlayerUserControl::Start() {
    if (!character) character = gameObject().getComponent<MainPlayer>();
}

// At speed 20 and a 0.02 s step the share is 0.4, so 1 goes to 0.6, then 0.36; the clamp prevents
// overshoot past zero.
float MainPlayerUserControl::ease(float axis, float releaseSpeed, float dt) {
    axis -= axis * std::clamp(releaseSpeed * dt, 0.0f, 1.0f);
    axis = std::round(axis * 1000.0f) / 1000.0f;
    return std::abs(axis) < 0.009f ? 0.0f : axis;
}

void MainPlayerUserControl::FixedUpdate() {
    using engine::Input;
    using engine::Key;
    const float dt = engine::Time::deltaTime();
    if (Joystick::dragging) {
        h = Input::getAxis(Joystick::kHorizontalAxis);
        v = Input::getAxis(Joystick::kVerticalAxis);
    } else {
        h = ease(h, releaseSpeed, dt);
        v = ease(v, releaseSpeed, dt);
    }
    crouch = Input::getKey(Key::C);

    glm::vec3 forward{0.0f, 0.0f, 1.0f}, right{1.0f, 0.0f, 0.0f};
    if (m_Cam) {
        const glm::vec3 f = m_Cam->forward();
        // A camera looking straight down has no flat heading to normalize, so world +z stays.
        if (std::abs(f.x) + std::abs(f.z) > 1e-4f) forward = glm::normalize(glm::vec3(f.x, 0.0f, f.z));
        right = m_Cam->right();
    }
    m_Move = v * forward + h * right;
    // Halved before Move caps the length at 1: a full diagonal of 1.41 becomes 0.71, not 0.5.
    if (Input::getKey(Key::LeftShift)) m_Move *= 0.5f;

    if (character) character->Move(m_Move, crouch, m_Jump);
    // Cleared after the hand-over, so one press asks for a jump in one step only.
    m_Jump = false;
}

void MainPlayerUserControl::JumpDown() {
    m_Jump = true;
}

void MainPlayerUserControl::JumpUp() {
    m_Jump = false;
}

} // namespace packages

using packages::MainPlayerUserControl;
DT_REGISTER(MainPlayerUserControl, engine::Behaviour) {
    DT_FIELDS(c, character, m_Cam, releaseSpeed, h, v, m_Move, m_Jump, crouch);
    DT_OPS(c, JumpDown, JumpUp);
}
