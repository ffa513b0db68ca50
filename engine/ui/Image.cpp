/*
 * Draws the sprite, or a plain quad without one, over the area pictureRect() picks.
 */
#include "engine/ui/Image.h"

#include "engine/core/Registry.h"
#include "engine/render/Draw2D.h"

namespace engine {

// Empty sprites or rectangles return unchanged, which avoids dividing by zero. Otherwise the side
// that is too long shrinks: a 200x100 sprite in a 300x300 rectangle has aspect 2, so it becomes
// 300x150, centred with 75 units free above and below.
Rect Image::pictureRect(const Rect& screen) const {
    if (!preserveAspect || !sprite || sprite->width() <= 0 || sprite->height() <= 0) return screen;
    if (screen.width <= 0.0f || screen.height <= 0.0f) return screen;
    const float aspect = float(sprite->width()) / float(sprite->height());
    glm::vec2 size = screen.size();
    if (size.x / size.y > aspect)
        size.x = size.y * aspect;
    else
        size.y = size.x / aspect;
    const glm::vec2 min = screen.center() - size * 0.5f;
    return Rect{min.x, min.y, size.x, size.y};
}

void Image::draw(const Rect& screen, const glm::vec4& finalColour, float) const {
    const Rect r = pictureRect(screen);
    Quad2D q;
    q.min = r.min();
    q.max = r.max();
    q.colour = finalColour;
    q.texture = sprite;
    Draw2D::quad(std::move(q));
}

} // namespace engine

using engine::Image;

DT_REGISTER(Image, engine::Graphic) {
    DT_FIELDS(c, preserveAspect);
    c.property("hasSprite", [](Image& i) { return i.sprite != nullptr; });
}
