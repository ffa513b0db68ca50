/*
 * Draws a texture over the widget's whole rectangle, with no aspect correction; uvRect selects the
 * part shown, so a uvRect of another shape than the widget stretches the picture.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/Registry.h"
#include "engine/render/Draw2D.h"

namespace engine {

void RawImage::draw(const Rect& screen, const glm::vec4& finalColour, float) const {
    Quad2D q;
    q.min = screen.min();
    q.max = screen.max();
    q.colour = finalColour;
    q.texture = texture;
    q.uvMin = uvRect.min();
    q.uvMax = uvRect.max();
    Draw2D::quad(std::move(q));
}

} // namespace engine

using engine::RawImage;

DT_REGISTER(RawImage, engine::Graphic) {
    DT_FIELDS(c, uvRect);
    c.property("hasTexture", [](RawImage& i) { return i.texture != nullptr; });
}
