#pragma once
// A widget showing a text label inside its rectangle.
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text final : public Graphic {
public:
    std::string text;  // UTF-8; '\n' breaks lines
    int fontSize = 14; // line height in canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true; // break lines that are wider than the rectangle

    void draw(const Rect& screen, const glm::vec4& finalColour, float pixelScale) const override;
};

} // namespace engine
