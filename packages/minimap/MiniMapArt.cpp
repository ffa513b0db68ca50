#include "packages/minimap/MiniMapArt.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace packages {
namespace {

using glm::vec2;
using glm::vec4;

constexpr int kSamples = 3; // per pixel side: edges are smoothed, fills stay flat

// Paints a `size` square picture by asking `colourAt` for the colour at sample points given in units
// of the picture's half side (-1..1, y up), averaging the samples of each pixel.
std::shared_ptr<engine::Texture> paint(const char* name, int size,
                                       const std::function<vec4(vec2)>& colourAt) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4));
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            vec4 sum{0.0f};
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Rows run top first; the point's y grows upwards.
                    const vec2 p{
                        (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) / half - 1.0f,
                        1.0f - (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) / half};
                    const vec4 c = colourAt(p);
                    sum += vec4(glm::vec3(c) * c.a, c.a);
                }
            sum /= static_cast<float>(kSamples * kSamples);
            const vec4 c = sum.a > 0.0f ? vec4(glm::vec3(sum) / sum.a, sum.a) : vec4(0.0f);
            std::uint8_t* px = &rgba[static_cast<std::size_t>((y * size + x) * 4)];
            for (int i = 0; i < 4; ++i)
                px[i] = static_cast<std::uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f));
        }
    return std::make_shared<engine::Texture>(size, size, std::move(rgba), name);
}

// Whether `p` lies inside a square of half side `half` whose corners are rounded with `radius`.
bool inRoundedSquare(vec2 p, float half, float radius) {
    const vec2 q = glm::abs(p) - vec2(half - radius);
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) <= radius;
}

const vec4 kWhite{1.0f};
const vec4 kOutline{0.05f, 0.05f, 0.07f, 0.9f};

// White shapes with a thin dark outline, so a tinted icon still reads on a light map.
vec4 outlined(bool outer, bool inner) {
    return inner ? kWhite : outer ? kOutline : vec4(0.0f);
}

// An arrowhead along +y whose tail is notched, in the same units as `paint`'s points; `grow` widens it
// evenly for the outline.
bool inArrow(vec2 p, float grow) {
    const float tip = 0.86f + grow, tail = -0.66f - grow, halfWidth = 0.64f + grow, notch = 0.34f;
    if (p.y > tip || p.y < tail) return false;
    const float across = std::abs(p.x);
    if (across > halfWidth * (tip - p.y) / (tip - tail)) return false;
    return p.y >= tail + notch * (1.0f - across / halfWidth);
}

// Whether `p` lies inside a rectangle of half sizes `half` whose corners are rounded with `radius`.
bool inRoundedRect(vec2 p, vec2 half, float radius) {
    const vec2 q = glm::abs(p) - (half - vec2(radius));
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) <= radius;
}

// A car seen from above, nose up: a rounded body, `grow` wider all round for the outline.
bool inCarBody(vec2 p, float grow) {
    return inRoundedRect(p, vec2(0.5f + grow, 0.9f + grow), 0.3f + grow);
}

// The windscreen, wider at its foot, and the narrower rear window.
bool inCarGlass(vec2 p) {
    const float across = std::abs(p.x);
    if (p.y > 0.08f && p.y < 0.42f) return across < 0.36f - (p.y - 0.08f) * 0.25f;
    if (p.y > -0.66f && p.y < -0.44f) return across < 0.3f;
    return false;
}

// A pennant on a pole, inside the ring of the checkpoint marker.
bool inFlag(vec2 p) {
    const bool pole = p.x >= -0.3f && p.x <= -0.2f && p.y >= -0.46f && p.y <= 0.44f;
    // The cloth tapers from the pole to its tip, its lower edge rising towards the tip.
    const float t = (p.x + 0.2f) / 0.56f;
    const bool cloth =
        t >= 0.0f && t <= 1.0f && p.y <= 0.44f && p.y >= 0.02f + 0.2f * t && p.y <= 0.44f - 0.14f * t;
    return pole || cloth;
}

} // namespace

const std::shared_ptr<engine::Texture>& MiniMapArt::dot() {
    static const auto art = paint("mini-map dot", 48, [](vec2 p) {
        const float r = glm::length(p);
        return outlined(r <= 0.96f, r <= 0.78f);
    });
    return art;
}

const std::shared_ptr<engine::Texture>& MiniMapArt::diamond() {
    static const auto art = paint("mini-map diamond", 48, [](vec2 p) {
        const float r = std::abs(p.x) + std::abs(p.y);
        return outlined(r <= 0.98f, r <= 0.76f);
    });
    return art;
}

const std::shared_ptr<engine::Texture>& MiniMapArt::square() {
    static const auto art = paint("mini-map square", 48, [](vec2 p) {
        const float r = std::max(std::abs(p.x), std::abs(p.y));
        return outlined(r <= 0.84f, r <= 0.66f);
    });
    return art;
}

const std::shared_ptr<engine::Texture>& MiniMapArt::car() {
    static const auto art = paint("mini-map car", 64, [](vec2 p) {
        if (!inCarBody(p, 0.0f)) return inCarBody(p, 0.09f) ? kOutline : vec4(0.0f);
        // Dark glass reads as a car at a glance, whatever the body's tint.
        return inCarGlass(p) ? vec4(0.10f, 0.13f, 0.18f, 1.0f) : kWhite;
    });
    return art;
}

const std::shared_ptr<engine::Texture>& MiniMapArt::checkpoint() {
    static const auto art = paint("mini-map checkpoint", 64, [](vec2 p) {
        const float r = glm::length(p);
        if (r > 0.98f) return vec4(0.0f);
        if (r > 0.88f) return kOutline;
        if (r > 0.68f) return kWhite;
        // The inside is darkened so the flag stands out on the light streets; the flag takes the tint.
        return inFlag(p) ? kWhite : vec4(kOutline.r, kOutline.g, kOutline.b, r > 0.6f ? 0.9f : 0.6f);
    });
    return art;
}

const std::shared_ptr<engine::Texture>& MiniMapArt::frame() {
    static const auto art = paint("mini-map frame", 128, [](vec2 p) {
        const float inset = kFrameInset * 2.0f; // in half sides
        if (!inRoundedSquare(p, 1.0f, 0.24f)) return vec4(0.0f);
        if (inRoundedSquare(p, 1.0f - inset, 0.24f - inset * 0.5f)) return vec4(0.0f);
        // A light rim with a darker inner lip, so the map looks set into the panel.
        return inRoundedSquare(p, 1.0f - inset * 0.6f, 0.22f) ? vec4(0.55f, 0.57f, 0.62f, 1.0f)
                                                              : vec4(0.90f, 0.91f, 0.94f, 1.0f);
    });
    return art;
}

const std::shared_ptr<engine::Texture>& MiniMapArt::backdrop() {
    static const auto art = paint("mini-map backdrop", 64, [](vec2 p) {
        return inRoundedSquare(p, 1.0f, 0.24f) ? kWhite : vec4(0.0f);
    });
    return art;
}

float MiniMapArt::arrowHeading(float degrees) {
    const float step = 360.0f / static_cast<float>(kArrowHeadings);
    const float wrapped = std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f);
    return std::fmod(std::round(wrapped / step) * step, 360.0f);
}

const std::shared_ptr<engine::Texture>& MiniMapArt::arrow(float degrees) {
    static std::array<std::shared_ptr<engine::Texture>, kArrowHeadings> painted;
    const float heading = arrowHeading(degrees);
    const auto index =
        static_cast<std::size_t>(std::lround(heading / (360.0f / kArrowHeadings))) % painted.size();
    auto& art = painted[index];
    if (!art) {
        const float a = glm::radians(heading);
        const vec2 along{std::sin(a), std::cos(a)}, across{along.y, -along.x};
        art = paint("mini-map arrow", 48, [&](vec2 p) {
            // The point in the arrow's own frame, where it points up.
            const vec2 q{glm::dot(p, across), glm::dot(p, along)};
            if (inArrow(q, 0.0f)) return vec4(1.0f, 0.86f, 0.2f, 1.0f);
            return inArrow(q, 0.1f) ? kOutline : vec4(0.0f);
        });
    }
    return art;
}

} // namespace packages
