#pragma once
// A widget showing a picture (tinted by its colour) or, with no picture, a plain coloured rectangle.
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

class Image : public Graphic {
public:
    std::shared_ptr<Texture> sprite; // none: plain colour
    // Fit the picture inside the rectangle, centred, instead of stretching it.
    bool preserveAspect = false;

    void draw(const Rect& screen, const glm::vec4& finalColour, float pixelScale) const override;

protected:
    // The rectangle the picture covers once its aspect is honoured.
    Rect pictureRect(const Rect& screen) const;
};

} // namespace engine
