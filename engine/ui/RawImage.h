#pragma once
// A widget showing a texture as it is, or a part of it (a downloaded picture, a render target).
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

class RawImage final : public Graphic {
public:
    std::shared_ptr<Texture> texture; // none: plain colour
    // The part of the texture shown, in 0..1 texture coordinates.
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void draw(const Rect& screen, const glm::vec4& finalColour, float pixelScale) const override;
};

} // namespace engine
