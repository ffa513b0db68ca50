#pragma once
// The base of every user-interface widget that draws something and can take a touch: a colour, the
// switch that makes it a touch target, and its layout rectangle.
#include "engine/core/Component.h"
#include "engine/core/Rect.h"

#include <glm/vec4.hpp>

namespace engine {

class RectTransform;

class Graphic : public Behaviour {
public:
    glm::vec4 colour{1.0f};
    // Whether touches stop at this widget (and reach the button it belongs to).
    bool raycastTarget = true;

    // Enabled and active in the hierarchy: what the player can see, if it is on a live canvas.
    bool visible() const { return isActiveAndEnabled(); }
    // Added with the widget when the object has none yet.
    RectTransform& rectTransform();

    // Appends this widget's draw commands for its rectangle in pixels, with the final colour (tint and
    // group alpha applied) and the number of pixels per canvas unit (text sizes scale with it).
    virtual void draw(const Rect& screen, const glm::vec4& finalColour, float pixelScale) const = 0;

    void Awake() override;
};

} // namespace engine
