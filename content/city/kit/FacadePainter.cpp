/*
 * Paints the city's wall and ground textures in memory, pixel by pixel. Each painter fills a
 * Canvas, lays strokes over it so that later ones cover earlier ones, and turns the result into a
 * repeating RGBA texture. The facade and the shop front keep a second canvas in step with the
 * first: it starts black and receives colour where glass glows, so whatever covers the glass later
 * must be blacked out there too. Random seeds are constants or come from the style, so the order
 * in which the painters are called does not change a picture.
 */
#include "content/city/kit/FacadePainter.h"

#include "content/city/kit/KitRandom.h"

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace content::kit {
namespace {

using glm::vec3;

// An RGB canvas with the few strokes the painters need.
struct Canvas {
    int w, h;
    std::vector<vec3> px;
    Canvas(int width, int height, vec3 fill)
        : w(width), h(height), px(static_cast<std::size_t>(width * height), fill) {}
    // There is no bounds check, so callers must keep x and y on the canvas; rect clips, this does
    // not.
    vec3& at(int x, int y) { return px[static_cast<std::size_t>(y * w + x)]; }
    // Fills from x0, y0 up to but not including x1, y1, clipped to the canvas. Strokes may
    // therefore start at negative coordinates or run past the far edge, and an empty or reversed
    // rectangle paints nothing. Clipping is to the canvas, not to a window cell, so a stroke that
    // is too wide spills into the neighbouring cell.
    void rect(int x0, int y0, int x1, int y1, vec3 c) {
        for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w); ++x)
                at(x, y) = c;
    }
    // A little grain so flat walls do not look printed.
    void grain(unsigned seed, float amount) {
        // One draw scales all three channels of a pixel, so the grain changes brightness and
        // leaves the hue alone.
        KitRandom rng(seed);
        for (auto& c : px)
            c *= 1.0f + amount * (rng.value() * 2.0f - 1.0f);
    }
    std::shared_ptr<engine::Texture> texture(std::string name) const {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
        for (std::size_t i = 0; i < px.size(); ++i) {
            // Tints, grain and streaks can push a channel past 1. Without the clamp, the cast to a
            // byte would wrap bright pixels to dark ones.
            const vec3 c = glm::clamp(px[i], vec3(0.0f), vec3(1.0f));
            rgba[i * 4 + 0] = static_cast<std::uint8_t>(std::lround(c.r * 255.0f));
            rgba[i * 4 + 1] = static_cast<std::uint8_t>(std::lround(c.g * 255.0f));
            rgba[i * 4 + 2] = static_cast<std::uint8_t>(std::lround(c.b * 255.0f));
            rgba[i * 4 + 3] = 255;
        }
        auto t = std::make_shared<engine::Texture>(w, h, std::move(rgba), std::move(name));
        // The pattern has to carry on where texture coordinates leave the 0 to 1 range, which is
        // why the painters mind what meets at opposite edges.
        t->setRepeats(true);
        return t;
    }
};

enum class Wall { Plain, Brick, Panels, Siding, Curtain };

// What a style's cell looks like; window edges are fractions of the cell, top first.
struct Look {
    // lookOf fills these by position, so a field moved or inserted here must be moved in every
    // case there; several neighbours share a type and a mix-up would still compile.
    vec3 wall, trim, frame;
    Wall pattern;
    float wx0, wx1, wy0, wy1;
    int mullions;  // vertical glazing bars
    bool transom;  // a bar across the top of the window
    bool shutters; // painted shutters each side
    float lit;     // share of windows lit at dusk
};

// The switch has no default, so a compiler that checks enum switches can point out a style without
// a case. A value outside the enum falls through to the red brick look, which returns at once, so
// the call goes one level deep.
Look lookOf(FacadeStyle s) {
    switch (s) {
    case FacadeStyle::RedBrick:
        return {{0.62f, 0.30f, 0.22f},
                {0.86f, 0.82f, 0.74f},
                {0.92f, 0.90f, 0.86f},
                Wall::Brick,
                0.24f,
                0.76f,
                0.20f,
                0.80f,
                1,
                true,
                false,
                0.35f};
    case FacadeStyle::BrownBrick:
        return {{0.46f, 0.33f, 0.25f},
                {0.78f, 0.74f, 0.66f},
                {0.20f, 0.22f, 0.22f},
                Wall::Brick,
                0.22f,
                0.78f,
                0.22f,
                0.78f,
                2,
                false,
                false,
                0.35f};
    case FacadeStyle::CreamPlaster:
        return {{0.90f, 0.84f, 0.70f},
                {0.98f, 0.96f, 0.90f},
                {0.96f, 0.96f, 0.94f},
                Wall::Plain,
                0.28f,
                0.72f,
                0.22f,
                0.78f,
                1,
                true,
                false,
                0.4f};
    case FacadeStyle::SagePlaster:
        return {{0.66f, 0.74f, 0.64f},
                {0.92f, 0.92f, 0.88f},
                {0.95f, 0.95f, 0.92f},
                Wall::Plain,
                0.30f,
                0.70f,
                0.22f,
                0.76f,
                1,
                false,
                true,
                0.4f};
    case FacadeStyle::TerracottaPlaster:
        return {{0.82f, 0.52f, 0.36f},
                {0.95f, 0.88f, 0.76f},
                {0.95f, 0.93f, 0.88f},
                Wall::Plain,
                0.30f,
                0.70f,
                0.20f,
                0.78f,
                1,
                false,
                true,
                0.4f};
    case FacadeStyle::ConcretePanel:
        return {{0.70f, 0.70f, 0.68f},
                {0.60f, 0.60f, 0.58f},
                {0.30f, 0.32f, 0.34f},
                Wall::Panels,
                0.08f,
                0.92f,
                0.28f,
                0.72f,
                3,
                false,
                false,
                0.5f};
    // The glass stops at 0.76 of the cell because facade() paints this style's spandrel from 0.78
    // down; the two have to be changed together.
    case FacadeStyle::GlassCurtain:
        return {{0.22f, 0.30f, 0.36f},
                {0.40f, 0.44f, 0.48f},
                {0.50f, 0.54f, 0.58f},
                Wall::Curtain,
                0.03f,
                0.97f,
                0.03f,
                0.76f,
                1,
                false,
                false,
                0.55f};
    case FacadeStyle::WarehouseSiding:
        return {{0.56f, 0.60f, 0.62f},
                {0.40f, 0.42f, 0.44f},
                {0.30f, 0.32f, 0.34f},
                Wall::Siding,
                0.14f,
                0.86f,
                0.10f,
                0.30f,
                4,
                false,
                false,
                0.15f};
    }
    return lookOf(FacadeStyle::RedBrick);
}

// Glass shows the sky: light at the top, darker below, with a streak of reflection across it.
vec3 glass(float fx, float fy, vec3 tint) {
    const vec3 top(0.70f, 0.80f, 0.90f), bottom(0.16f, 0.20f, 0.27f);
    // The power makes the glass darken quickly near the top: halfway down, 0.5 to the 0.6 is about
    // 0.66, so the colour is already two thirds of the way to the bottom one. The clamp keeps a
    // negative base out of pow.
    vec3 c = glm::mix(top, bottom, std::pow(std::clamp(fy, 0.0f, 1.0f), 0.6f)) * tint;
    // The streak slants: at the top edge it covers fx from 0.55 to 0.75, and halfway down it has
    // moved to 0.15 to 0.35. It is added after the tint, so it stays neutral.
    const float streak = fx + fy * 0.8f;
    if (streak > 0.55f && streak < 0.75f) c += vec3(0.10f);
    return c;
}

void wallPattern(Canvas& c, const Look& look, unsigned seed) {
    KitRandom rng(seed);
    const int cell = c.w / kFacadeCells;
    switch (look.pattern) {
    case Wall::Brick:
        // Bricks repeat every 8 by 3 pixels: 7 by 2 of brick, with one pixel of mortar on the
        // right and one below. Odd rows shift by 4, so columns start at -1; the brick from -4 to 4
        // fills what would otherwise be a bare gap at the left edge.
        for (int row = 0; row * 3 < c.h; ++row)
            for (int col = -1; col * 8 < c.w; ++col) {
                const int x0 = col * 8 + (row % 2) * 4, y0 = row * 3;
                const vec3 tone = look.wall * rng.range(0.85f, 1.12f);
                c.rect(x0, y0, x0 + 7, y0 + 2, tone);
                c.rect(x0 + 7, y0, x0 + 8, y0 + 3, look.trim * 0.85f);
                c.rect(x0, y0 + 2, x0 + 8, y0 + 3, look.trim * 0.85f);
            }
        break;
    case Wall::Panels:
        // The loop includes the last edge on purpose. Joints are two pixels wide and straddle the
        // cell borders, so the canvas edge clips the first and last to one pixel each, and the
        // halves meet when the texture repeats.
        for (int k = 0; k <= kFacadeCells; ++k) {
            c.rect(k * cell - 1, 0, k * cell + 1, c.h, look.trim);
            c.rect(0, k * cell - 1, c.w, k * cell + 1, look.trim);
            // Windows are painted later over the middle of the cell, so this line shows only on
            // the wall between them.
            c.rect(0, k * cell + cell / 2 - 1, c.w, k * cell + cell / 2, look.trim * 1.05f);
        }
        break;
    case Wall::Siding:
        for (int x = 0; x < c.w; ++x)
            for (int y = 0; y < c.h; ++y)
                c.at(x, y) = look.wall * ((x % 6) < 3 ? 1.06f : 0.90f);
        break;
    case Wall::Curtain:
    case Wall::Plain:
        break;
    }
}

} // namespace

PaintedTexture FacadePainter::facade(FacadeStyle style) {
    const Look look = lookOf(style);
    // Each stage gets a seed of its own, so extra draws in the wall pattern or the grain do not
    // reshuffle which windows are lit.
    const unsigned seed = 7919u * (static_cast<unsigned>(style) + 1u);
    Canvas colour(kSize, kSize, look.wall), light(kSize, kSize, vec3(0.0f));
    // Wall and grain come before the windows, which leaves frames and glass free of speckle.
    wallPattern(colour, look, seed);
    colour.grain(seed + 1, 0.04f);
    KitRandom rng(seed + 2);
    const int cell = kSize / kFacadeCells;
    for (int cy = 0; cy < kFacadeCells; ++cy)
        for (int cx = 0; cx < kFacadeCells; ++cx) {
            const int ox = cx * cell, oy = cy * cell;
            // Fractions are cut down to whole pixels. With a cell of 64 pixels, red brick's 0.24
            // and 0.76 give an opening from 15 up to 48.
            const int x0 = ox + static_cast<int>(look.wx0 * cell),
                      x1 = ox + static_cast<int>(look.wx1 * cell);
            const int y0 = oy + static_cast<int>(look.wy0 * cell),
                      y1 = oy + static_cast<int>(look.wy1 * cell);
            const bool lit = rng.chance(look.lit);
            // Lit windows get a fixed warm tint while dark ones draw a random grey, so the number
            // of draws differs. Changing a style's lit share therefore also changes the blinds and
            // tints of the windows after it.
            const vec3 tint = lit ? vec3(1.08f, 1.0f, 0.86f) : vec3(rng.range(0.9f, 1.05f));
            const float warm = rng.range(0.75f, 1.0f);
            const int blind = rng.chance(0.3f) ? rng.range(2, (y1 - y0) / 2) : 0; // a blind half drawn
            if (look.pattern == Wall::Curtain) {
                // A spandrel panel below each floor's glass and slim mullions between the bays.
                colour.rect(ox, oy + static_cast<int>(0.78f * cell), ox + cell, oy + cell, look.wall * 0.75f);
            } else {
                // Lintel, sill and frame around the opening.
                if (look.transom || look.pattern == Wall::Brick)
                    colour.rect(x0 - 2, y0 - 4, x1 + 2, y0, look.trim);
                colour.rect(x0 - 3, y1, x1 + 3, y1 + 3, look.trim * 1.02f);
                colour.rect(x0 - 3, y1 + 3, x1 + 3, y1 + 4, look.trim * 0.6f); // the sill's shadow
                if (look.shutters) {
                    const vec3 shutter = style == FacadeStyle::SagePlaster ? vec3(0.25f, 0.38f, 0.30f)
                                                                           : vec3(0.38f, 0.26f, 0.20f);
                    colour.rect(x0 - 9, y0, x0 - 1, y1, shutter);
                    colour.rect(x1 + 1, y0, x1 + 9, y1, shutter);
                    // The comma joins both fills into the loop's single statement, so each slat is
                    // drawn on the left and the right shutter.
                    for (int y = y0 + 2; y < y1; y += 3)
                        colour.rect(x0 - 9, y, x0 - 1, y + 1, shutter * 0.7f),
                            colour.rect(x1 + 1, y, x1 + 9, y + 1, shutter * 0.7f);
                }
            }
            // The whole opening is filled with the frame colour first; the glass loop then starts
            // f pixels in, and the rim left over is the frame.
            colour.rect(x0, y0, x1, y1, look.frame);
            const int f = look.pattern == Wall::Curtain ? 1 : 2;
            for (int y = y0 + f; y < y1 - f; ++y)
                for (int x = x0 + f; x < x1 - f; ++x) {
                    const float fx = static_cast<float>(x - x0) / static_cast<float>(x1 - x0);
                    const float fy = static_cast<float>(y - y0) / static_cast<float>(y1 - y0);
                    vec3 g = glass(fx, fy, tint);
                    if (y - y0 < blind)
                        g = vec3(0.80f, 0.76f, 0.66f) * (0.9f + 0.1f * ((y % 2) ? 1.0f : 0.0f));
                    colour.at(x, y) = g;
                    if (lit) {
                        // The glow is full at the top of the window and falls to about three
                        // quarters at the bottom, as from a ceiling lamp; a drawn blind dims it
                        // further.
                        const float fall = 0.75f + 0.25f * (1.0f - fy);
                        light.at(x, y) =
                            vec3(1.0f, 0.82f, 0.52f) * warm * fall * (y - y0 < blind ? 0.7f : 1.0f);
                    }
                }
            // Glazing bars: vertical ones, and a transom a quarter down.
            for (int m = 1; m <= look.mullions; ++m) {
                // Bars split the opening into equal panes. With x0 at 15, x1 at 48 and one
                // mullion, the bar is centred on 15 + 33 / 2 = 31. They go on after the glass, and
                // the black copy in the light canvas keeps them from glowing.
                const int x = x0 + (x1 - x0) * m / (look.mullions + 1);
                colour.rect(x - 1, y0, x + 1, y1, look.frame);
                light.rect(x - 1, y0, x + 1, y1, vec3(0.0f));
            }
            if (look.transom) {
                const int y = y0 + (y1 - y0) / 4;
                colour.rect(x0, y - 1, x1, y + 1, look.frame);
                light.rect(x0, y - 1, x1, y + 1, vec3(0.0f));
            }
        }
    const std::string name = "facade " + std::to_string(static_cast<int>(style));
    // Colour goes first and light second, here and in shopfront(); both are textures, so swapping
    // them would still compile.
    return {colour.texture(name), light.texture(name + " light")};
}

// Lays out a sheet of four columns by two rows: a column is one frame colour, the upper row is a
// display window and the lower row an entrance. Unlike the facade's windows, every pane here
// glows.
PaintedTexture FacadePainter::shopfront() {
    Canvas colour(kSize, kSize, vec3(0.2f)), light(kSize, kSize, vec3(0.0f));
    const vec3 frames[4] = {
        {0.14f, 0.30f, 0.24f}, {0.12f, 0.12f, 0.13f}, {0.45f, 0.14f, 0.16f}, {0.48f, 0.34f, 0.22f}};
    const int cw = kSize / 4, ch = kSize / 2;
    KitRandom rng(4099);
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 2; ++row) {
            const int ox = col * cw, oy = row * ch;
            const vec3 frame = frames[col];
            colour.rect(ox, oy, ox + cw, oy + ch, frame);
            // Pilasters each side, a stall riser under the glass, a transom bar near the top.
            const int gx0 = ox + 4, gx1 = ox + cw - 4, gy0 = oy + 6, gy1 = oy + ch - 16;
            colour.rect(ox, oy + ch - 16, ox + cw, oy + ch, frame * 0.7f);
            // Paints one sheet of glass into both canvases, with shelves if goods is set. It
            // captures the canvases and the generator by reference, so calls with goods advance
            // the shared random sequence and their order matters.
            auto pane = [&](int x0, int y0, int x1, int y1, bool goods) {
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) {
                        const float fx =
                            static_cast<float>(x - x0) / static_cast<float>(std::max(x1 - x0, 1));
                        const float fy =
                            static_cast<float>(y - y0) / static_cast<float>(std::max(y1 - y0, 1));
                        // The shop's dim inside shows through the reflection.
                        colour.at(x, y) = glm::mix(glass(fx, fy * 0.8f, vec3(1.0f, 0.98f, 0.92f)),
                                                   vec3(0.30f, 0.27f, 0.24f), 0.45f);
                        // The glow grows towards the bottom, from 0.5 to nearly 0.8, the reverse
                        // of the facade's windows.
                        light.at(x, y) = vec3(0.80f, 0.66f, 0.44f) * (0.5f + 0.3f * fy);
                    }
                if (!goods) return;
                // Shelves of goods seen through the glass.
                for (int s = 0; s < 3; ++s) {
                    // Shelves sit at a quarter, a half and three quarters of the pane: 25, 50 and
                    // 75 pixels down a pane 100 high.
                    const int y = y0 + (y1 - y0) * (s + 1) / 4;
                    colour.rect(x0 + 2, y, x1 - 2, y + 2, vec3(0.35f, 0.30f, 0.26f));
                    // Goods are 3 pixels wide and the step is at least 4, so a gap always stays
                    // between them; stopping 4 short of the edge keeps the last one inside the
                    // pane.
                    for (int x = x0 + 3; x < x1 - 4; x += rng.range(4, 7)) {
                        // Blue, green, red: one draw at a time, the same on every compiler.
                        const float blue = rng.range(0.3f, 0.9f), green = rng.range(0.3f, 0.9f);
                        // Declarators are evaluated left to right but constructor arguments in no
                        // fixed order, so only one draw may stand in this call.
                        const vec3 goodsColour(rng.range(0.3f, 0.95f), green, blue);
                        const int tall = rng.range(3, 8);
                        colour.rect(x, y - tall, x + 3, y, goodsColour);
                        light.rect(x, y - tall, x + 3, y, goodsColour * 0.8f);
                    }
                }
            };
            if (row == 0) {
                pane(gx0, gy0, gx1, gy1, true);
            } else {
                // A glazed door in the middle, narrow lights either side.
                const int dx0 = ox + cw / 2 - 13, dx1 = ox + cw / 2 + 13;
                pane(gx0, gy0, dx0 - 3, gy1, false);
                pane(dx1 + 3, gy0, gx1, gy1, false);
                // The door runs down to the cell's bottom, over the stall riser, so that it meets
                // the ground. Its glass and then its handle must follow, as this fill would cover
                // them.
                colour.rect(dx0, gy0, dx1, oy + ch, frame * 0.8f);
                pane(dx0 + 3, gy0 + 3, dx1 - 3, oy + ch - 4, false);
                colour.rect(dx1 - 7, oy + ch / 2, dx1 - 5, oy + ch / 2 + 10, vec3(0.85f, 0.8f, 0.6f));
            }
            // The bar comes last, a fifth of the way down the glass, so it crosses the goods and
            // the door alike.
            colour.rect(ox, gy0 + (gy1 - gy0) / 5, ox + cw, gy0 + (gy1 - gy0) / 5 + 2, frame);
            light.rect(ox, gy0 + (gy1 - gy0) / 5, ox + cw, gy0 + (gy1 - gy0) / 5 + 2, vec3(0.0f));
        }
    return {colour.texture("shopfront"), light.texture("shopfront light")};
}

std::shared_ptr<engine::Texture> FacadePainter::asphalt() {
    Canvas c(kSize, kSize, vec3(0.27f, 0.27f, 0.29f));
    c.grain(31, 0.10f);
    KitRandom rng(37);
    // Darker patches where the surface has been mended.
    for (int i = 0; i < 6; ++i) {
        // The 40 pixel margin keeps a patch, 30 wide and at most 40 high, on the canvas. The
        // writes below go through at(), which does not clip, so larger patches need a larger
        // margin.
        const int x = rng.range(0, kSize - 40), y = rng.range(0, kSize - 40);
        const float k = rng.range(0.85f, 0.95f);
        // The height limit is drawn afresh before every row: a patch has at least 12 rows and then
        // ends at the first draw that falls short. Multiplying instead of filling lets the grain
        // show through, and overlapping patches darken twice.
        for (int yy = y; yy < y + rng.range(12, 40); ++yy)
            for (int xx = x; xx < x + 30; ++xx)
                c.at(xx, yy) *= k;
    }
    return c.texture("asphalt");
}

std::shared_ptr<engine::Texture> FacadePainter::pavement() {
    Canvas c(kSize, kSize, vec3(0.72f, 0.71f, 0.68f));
    KitRandom rng(41);
    const int slab = kSize / 4;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            c.rect(sx * slab, sy * slab, (sx + 1) * slab, (sy + 1) * slab,
                   vec3(0.72f, 0.71f, 0.68f) * rng.range(0.93f, 1.05f));
    // Grain goes over the slabs but under the joints, which stay even in tone.
    c.grain(43, 0.05f);
    // Joints lie on the top and left edge of each slab only. The right and bottom edges of the
    // canvas get theirs from the next repeat, so the spacing stays regular across the seam.
    for (int k = 0; k < 4; ++k) {
        c.rect(k * slab, 0, k * slab + 2, kSize, vec3(0.52f, 0.51f, 0.49f));
        c.rect(0, k * slab, kSize, k * slab + 2, vec3(0.52f, 0.51f, 0.49f));
    }
    return c.texture("pavement");
}

} // namespace content::kit
