#pragma once
// The player's input for the character: the on-screen joystick's axes while it is dragged, easing back
// to rest after the finger lifts, turned into a move relative to the camera; left shift walks, c
// crouches, the jump control asks for a jump. The move is handed over every physics step.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "packages/character/MainPlayer.h"

#include <glm/vec3.hpp>

namespace packages {

class MainPlayerUserControl : public engine::Behaviour {
public:
    engine::Ref<MainPlayer> character;
    engine::Ref<engine::Transform> m_Cam; // moves are relative to its heading; none: the world's axes
    float releaseSpeed = 20.0f;           // how quickly the axes settle after the finger lifts, per second
    float h = 0.0f;                       // the horizontal axis as the character gets it
    float v = 0.0f;                       // the vertical axis
    glm::vec3 m_Move{0.0f};
    bool m_Jump = false;
    bool crouch = false;

    void Start() override;
    void FixedUpdate() override;

    void JumpDown();
    void JumpUp();

    // One axis a step after the finger lifted: a share of the way to rest, kept to 3 decimals, and
    // exactly rest once it is small.
    static float ease(float axis, float releaseSpeed, float dt);
};

} // namespace packages
