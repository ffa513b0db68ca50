#pragma once
// Keeps a canvas's controls inside the part of the screen that notches and rounded corners leave free,
// and sizes them by the player's `hudScale`: everything on the canvas hangs from one "SafeArea"
// rectangle that follows the screen's safe area every frame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>

namespace engine {
class GameObject;
class RectTransform;
} // namespace engine

namespace content {

class HudSafeArea : public engine::Behaviour {
public:
    // The smallest and largest scale the settings may ask for: below, a thumb misses the controls;
    // above, the corners' controls meet in the middle of a phone's screen.
    static constexpr float kMinScale = 0.5f;
    static constexpr float kMaxScale = 1.5f;

    // The size the layout was made for, in canvas units: at a `hudScale` of 1 it fills the screen the
    // way it fills a 1280 x 720 one (by the shorter measure, so a wide phone's controls keep their height).
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;

    engine::Ref<engine::RectTransform> area;
    float hudScale = 1.0f;
    // When not zero, what must fit inside the safe area whatever the scale (a panel): the canvas is
    // scaled down below `hudScale` rather than let it spill over.
    glm::vec2 fitSize{0.0f};

    // Moves every child of `canvas` (an object with a Canvas) under a new "SafeArea" rectangle that this
    // component, added to `canvas`, keeps on the safe area, and scales the canvas by `hudScale` (clamped
    // to the limits above).
    static HudSafeArea* fit(engine::GameObject& canvas, float hudScale, glm::vec2 fitSize = glm::vec2(0.0f));
    // Pixels per canvas unit now.
    float scale() const;

    void OnEnable() override;
    void LateUpdate() override;

private:
    void follow();
};

} // namespace content
