#pragma once
// The on-screen joystick in the lower left of the screen: a ring and a knob that a thumb drags. A touch
// that begins on it steers until the finger lifts; with no finger on it, WASD, the arrows and a pad's
// left stick push it instead. Its two axes are published as "HorizontalJoystick" and
// "VerticalJoystick", and the global `dragging` flag tells whether anything is pushing it.
#include "engine/ui/Graphic.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {
class Transform;
}

namespace packages {

class Joystick final : public engine::Graphic {
public:
    static constexpr const char* kHorizontalAxis = "HorizontalJoystick";
    static constexpr const char* kVerticalAxis = "VerticalJoystick";

    // Set on every frame the joystick is pushed (a finger on it, a key or the pad stick), cleared when
    // the finger lifts and the keys are let go.
    static inline bool dragging = false;

    // The ring's radius in canvas units: a finger this far from the centre pushes an axis fully.
    float radius = 110.0f;
    float knobRadius = 46.0f;
    glm::vec4 knobColour{1.0f};

    // Builds a joystick with its touch area at `position` from the lower-left corner of `canvas`.
    static Joystick* create(engine::Transform& canvas, glm::vec2 position = {40.0f, 40.0f});

    // -1..1 each, x to the right and y up the screen; its length is at most 1.
    glm::vec2 axes() const { return axes_; }
    // The finger steering it, -1 when none (keys and the pad stick use no finger).
    int fingerId() const { return fingerId_; }
    // The ring's centre and radius in screen pixels, as it is laid out now.
    glm::vec2 screenCentre();
    float screenRadius();

    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;
    void draw(const engine::Rect& screen, const glm::vec4& finalColour, float pixelScale) const override;

private:
    // Reads this frame's input once, from whichever hook runs first: a frame's fixed steps must already
    // see a finger lift, and a frame without fixed steps must still see it go down.
    void refresh();
    bool isOverMe(glm::vec2 screenPoint) const;
    void publish();

    int fingerId_ = -1;
    glm::vec2 axes_{0.0f};
    long refreshedFrame_ = -1;
};

} // namespace packages
