#pragma once
// Paints the kit's textures in code: a facade per style (a 4 x 4 grid of window cells, one bay by one
// floor each) with its lit-window light in a second texture of the same layout, the shop fronts, and the
// asphalt and paving that tile under the streets.
#include "content/city/kit/FacadeStyle.h"
#include "engine/render/Texture.h"

#include <memory>

namespace content::kit {

struct PaintedTexture {
    std::shared_ptr<engine::Texture> colour;
    std::shared_ptr<engine::Texture> light; // black where nothing glows
};

class FacadePainter {
public:
    static constexpr int kSize = 256;

    static PaintedTexture facade(FacadeStyle style);
    // Four shop fronts side by side: display windows in the top half, the bay with the door below.
    static PaintedTexture shopfront();
    // 8 m of asphalt per repeat.
    static std::shared_ptr<engine::Texture> asphalt();
    // 4 x 4 slabs of a metre per repeat.
    static std::shared_ptr<engine::Texture> pavement();
};

} // namespace content::kit
