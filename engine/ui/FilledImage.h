#pragma once
// An image shown only in part, as bars and round gauges are: a fill amount from 0 to 1 along a
// direction. Horizontal fills start at the left (origin 0) or the right (origin 1), vertical ones at
// the bottom (0) or the top (1); radial fills run clockwise from the top.
#include "engine/render/Draw2D.h"
#include "engine/ui/Image.h"

namespace engine {

class FilledImage final : public Image {
public:
    FillMethod fillMethod;
    int fillOrigin = 0;

    FilledImage();
    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void setFillAmount(float amount);

    void draw(const Rect& screen, const glm::vec4& finalColour, float pixelScale) const override;

private:
    float fillAmount_ = 1.0f;
};

} // namespace engine
