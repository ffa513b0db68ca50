/*
 * Draws part of an image as a single quad. Horizontal and vertical fills shorten the quad and its
 * texture coordinates by the same share, so the picture is cut off, not squeezed; a radial fill
 * passes its amount on with the whole quad.
 */
#include "engine/ui/FilledImage.h"

#include "engine/core/Registry.h"
#include "engine/render/Draw2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

FilledImage::FilledImage() : fillMethod(FillMethod::Horizontal) {}

void FilledImage::setFillAmount(float amount) {
    // NaN is caught first because std::clamp would hand it back unchanged.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void FilledImage::draw(const Rect& screen, const glm::vec4& finalColour, float) const {
    // An empty fill draws nothing, but None ignores the amount and shows the whole picture.
    if (fillAmount_ <= 0.0f && fillMethod != FillMethod::None) return;
    const Rect r = pictureRect(screen);
    Quad2D q;
    q.min = r.min();
    q.max = r.max();
    q.colour = finalColour;
    q.texture = sprite;
    const float f = fillAmount_;
    // Straight fills are cut here, rectangle and picture alike, so any origin works with any backend;
    // only the radial sweep is left to the backend.
    switch (fillMethod) {
    case FillMethod::Horizontal:
    case FillMethod::Vertical: {
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        const float length = (r.max() - r.min())[axis] * f;
        // Origin 1 keeps the far edge and moves the near one. A quad from 100 to 300 at 0.25
        // becomes 250 to 300, with texture coordinates starting at 0.75. Other origin values act
        // as 0.
        if (fillOrigin == 1) {
            q.min[axis] = q.max[axis] - length;
            q.uvMin[axis] = 1.0f - f;
        } else {
            q.max[axis] = q.min[axis] + length;
            q.uvMax[axis] = f;
        }
        break;
    }
    case FillMethod::Radial360:
        q.fill = FillMethod::Radial360;
        q.fillAmount = f;
        break;
    case FillMethod::None:
        break;
    }
    Draw2D::quad(std::move(q));
}

} // namespace engine

using engine::FilledImage;
using engine::FillMethod;

DT_REGISTER(FilledImage, engine::Image) {
    engine::Registry::instance().enumType<FillMethod>(
        "FillMethod", {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Radial360", 3}});
    c.property(
        "fillAmount", [](FilledImage& i) { return i.fillAmount(); },
        [](FilledImage& i, float v) { i.setFillAmount(v); });
    DT_FIELDS(c, fillMethod, fillOrigin);
}
