/*
 * Paints the HUD's icons in code instead of loading pictures. design() describes an icon as a list
 * of coloured shapes, each a signed distance function; paint() samples those distances at the
 * pixel centres and blends them in layers; HudIcons::texture keeps each result, so an icon is
 * painted on first request and shared afterwards. Shapes are added back to front, since a later
 * one covers an earlier one in the same layer. A new icon needs its own case in design(), or it
 * comes out fully transparent.
 */
#include "content/playarea/HudIcons.h"

#include "engine/render/Texture.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace content {
namespace {

using glm::vec2;
using glm::vec4;
using Sdf = std::function<float(vec2)>;

// Signed distances (negative inside), in icon units: y up, the square icon spanning -1..1.
Sdf circle(vec2 c, float r) {
    // Captures by value, as the other shapes do, because the function outlives this call.
    return [=](vec2 p) { return glm::length(p - c) - r; };
}

Sdf capsule(vec2 a, vec2 b, float r) {
    return [=](vec2 p) {
        const vec2 pa = p - a, ba = b - a;
        // Finds the nearest point on the segment as a fraction of its length, held to 0..1 so the
        // ends come out round. The tiny floor avoids dividing by zero when both ends coincide,
        // which leaves a plain circle. From (0, 0) to (1, 0) with r 0.1, the point (2, 0) clamps
        // to 1 and lies 0.9 outside.
        const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.0f, 1.0f);
        return glm::length(pa - ba * h) - r;
    };
}

Sdf box(vec2 c, vec2 half, float r) {
    return [=](vec2 p) {
        // The corner radius is taken out of the half size here and given back at the end, so
        // rounding never makes the box larger; r must not exceed the smaller half. With half (0.5,
        // 0.42) and r 0.18, the point (0.6, 0) gives q (0.28, -0.24) and a distance of 0.28 - 0.18
        // = 0.1.
        const vec2 q = glm::abs(p - c) - half + vec2(r);
        // The first term measures outside the inner box, the second inside it; one of them is
        // always zero.
        return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
    };
}

Sdf ring(vec2 c, float r, float width) {
    // The width counts to either side of the radius: r 0.6 with width 0.08 covers 0.52 to 0.68.
    return [=](vec2 p) { return std::abs(glm::length(p - c) - r) - width; };
}

// Any simple polygon: the distance to its nearest edge, negative inside by the crossing count.
Sdf polygon(std::vector<vec2> v) {
    return [v = std::move(v)](vec2 p) {
        // Works in squared distances and takes a single root at the end. Reading v[0] means the
        // list must not be empty.
        float d = glm::dot(p - v[0], p - v[0]);
        float s = 1.0f;
        // j trails i by one corner and starts at the last, so the closing edge is included without
        // repeating the first point.
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const vec2 e = v[j] - v[i], w = p - v[i];
            const vec2 b = w - e * std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-9f), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            // Counts the edges that a ray from p towards +x crosses, flipping the sign at each; an
            // odd count means inside. One end compares with >= and the other with <, so a corner
            // at exactly p's height is not counted twice. Either winding order works.
            const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}

Sdf star(vec2 c, float outer, float inner, int points, float turnDegrees = 0.0f) {
    std::vector<vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        // Taking sine for x and cosine for y starts at the top and goes clockwise. Six points make
        // 12 corners 30 degrees apart, so a turn of 30 moves a tip to where a notch was and leaves
        // one pointing straight right.
        const float a = glm::radians(turnDegrees) + 3.14159265f * static_cast<float>(i) / points;
        const float r = i % 2 == 0 ? outer : inner;
        v.push_back(c + vec2(std::sin(a), std::cos(a)) * r);
    }
    return polygon(std::move(v));
}

// The kind picks the layer in paint(). All outlines lie below all fills, so fills that touch merge
// into one silhouette with a single outline round it; lines wanted inside that silhouette have to
// be details.
enum class Kind {
    Backdrop, // under everything, no outline
    Fill,     // outlined shape
    Detail,   // over the fills, no outline (seams, rivets)
};

struct Prim {
    Sdf sdf;
    vec4 colour;
    Kind kind = Kind::Fill;
};

struct Design {
    float aspect = 1.0f; // width over height; wide icons span -aspect..aspect across
    vec4 outline{0.04f, 0.05f, 0.07f, 0.9f};
    float outlineWidth = 0.07f;
    std::vector<Prim> prims;

    void add(Sdf s, vec4 c, Kind k = Kind::Fill) { prims.push_back({std::move(s), c, k}); }
    // Adds `other`'s shapes moved by `offset`, scaled by `scale`, turned by `degrees` and, when
    // `mirror`, flipped left to right.
    void add(const std::vector<Prim>& other, vec2 offset, float scale, float degrees = 0.0f,
             bool mirror = false) {
        const float a = glm::radians(degrees), co = std::cos(a), si = std::sin(a);
        for (const Prim& p : other) {
            // Copied into the new function, so the result does not depend on the list passed in.
            Sdf inner = p.sdf;
            prims.push_back({[=](vec2 q) {
                                 // Maps the sampled point back into the shape's own space, undoing
                                 // the move, the scale, the turn and last the flip. Seen forwards,
                                 // the shape is therefore mirrored first, then turned
                                 // counter-clockwise and scaled about its origin, then moved.
                                 vec2 l = (q - offset) / scale;
                                 l = {l.x * co + l.y * si, -l.x * si + l.y * co};
                                 if (mirror) l.x = -l.x;
                                 // Scales the result back to icon units, so edges and outlines
                                 // keep their width at any size; scale must be positive. A unit
                                 // circle at scale 0.5, sampled at (1, 0), is looked up at (2, 0):
                                 // distance 1, times 0.5 gives 0.5.
                                 return inner(l) * scale;
                             },
                             p.colour, p.kind});
        }
    }
};

const vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const vec4 kInk{0.10f, 0.11f, 0.14f, 1.0f};
const vec4 kSkin{0.96f, 0.76f, 0.58f, 1.0f};
const vec4 kSteel{0.84f, 0.87f, 0.92f, 1.0f};
const vec4 kGunMetal{0.26f, 0.28f, 0.31f, 1.0f};
const vec4 kDarkMetal{0.16f, 0.17f, 0.19f, 1.0f};
const vec4 kWood{0.62f, 0.35f, 0.16f, 1.0f};
const vec4 kDarkWood{0.46f, 0.25f, 0.11f, 1.0f};
const vec4 kOlive{0.36f, 0.39f, 0.28f, 1.0f};
const vec4 kBrass{0.96f, 0.76f, 0.30f, 1.0f};
const vec4 kCopper{0.86f, 0.47f, 0.26f, 1.0f};
const vec4 kFlash{1.0f, 0.78f, 0.22f, 1.0f};
const vec4 kRed{0.95f, 0.25f, 0.20f, 1.0f};

// A clenched fist seen from the front, knuckles up, about -0.6..0.6 wide and -0.9..0.5 high.
std::vector<Prim> fist(vec4 skin, vec4 cuff, vec4 seam) {
    Design d;
    d.add(box({0.0f, -0.72f}, {0.34f, 0.17f}, 0.06f), cuff);
    d.add(box({0.0f, -0.15f}, {0.5f, 0.42f}, 0.18f), skin);
    // Four fingers 0.25 wide at 0.25 spacing exactly fill the palm's width of 1. They touch and so
    // get no outline between them, which is why the seams below are drawn separately.
    for (float x : {-0.375f, -0.125f, 0.125f, 0.375f})
        d.add(box({x, 0.26f}, {0.125f, 0.21f}, 0.12f), skin);
    // Tinting the given skin, rather than using a fixed colour, sets the thumb off on the white
    // fist of the punch button too.
    d.add(capsule({-0.52f, -0.04f}, {0.12f, -0.14f}, 0.14f), skin * vec4(0.94f, 0.92f, 0.9f, 1.0f));
    for (float x : {-0.25f, 0.0f, 0.25f})
        d.add(capsule({x, 0.1f}, {x, 0.44f}, 0.018f), seam, Kind::Detail);
    d.add(capsule({-0.5f, 0.1f}, {0.14f, 0.0f}, 0.018f), seam, Kind::Detail);
    return d.prims;
}

// A knife lying point to the right, about -1.7..1.85 long.
std::vector<Prim> knife(vec4 blade, vec4 handle) {
    Design d;
    d.add(box({-1.1f, -0.02f}, {0.62f, 0.2f}, 0.14f), handle);
    d.add(
        polygon(
            {{-0.35f, 0.22f}, {1.3f, 0.22f}, {1.85f, 0.1f}, {1.3f, -0.1f}, {0.6f, -0.24f}, {-0.35f, -0.24f}}),
        blade);
    // Added after handle and blade to cover the gap between them: the handle ends at -0.48, the
    // blade starts at -0.35 and the guard spans -0.5 to -0.34.
    d.add(box({-0.42f, 0.0f}, {0.08f, 0.36f}, 0.04f), vec4(0.5f, 0.52f, 0.56f, 1.0f));
    d.add(capsule({-0.25f, 0.13f}, {1.3f, 0.13f}, 0.022f), blade * vec4(0.72f, 0.74f, 0.8f, 1.0f),
          Kind::Detail);
    for (float x : {-1.4f, -0.8f})
        d.add(circle({x, 0.0f}, 0.055f), vec4(0.9f, 0.84f, 0.62f, 1.0f), Kind::Detail);
    return d.prims;
}

// The round ends add 0.07 beyond fromX and toX.
std::vector<Prim> speedLines(float fromX, float toX, std::initializer_list<float> ys, vec4 colour) {
    Design d;
    for (float y : ys)
        d.add(capsule({fromX, y}, {toX, y}, 0.07f), colour);
    return d.prims;
}

// The wide weapon pictures sit on a dark plate of their own, so they read over any street.
void plate(Design& d) {
    d.aspect = 2.0f;
    // A light outline, because the default dark one would vanish against the plate.
    d.outline = {1.0f, 1.0f, 1.0f, 0.9f};
    d.outlineWidth = 0.05f;
    // As a backdrop the plate takes no outline and stays under the weapon whatever the order of
    // adding. Its 1.96 by 0.96 half size leaves a 0.04 border inside the picture.
    d.add(box({0.0f, 0.0f}, {1.96f, 0.96f}, 0.32f), vec4(0.05f, 0.06f, 0.09f, 0.62f), Kind::Backdrop);
}

Design design(HudIcon icon) {
    Design d;
    switch (icon) {
    case HudIcon::Fists:
        plate(d);
        // The flip comes before the turn, so opposite angles make the two fists exact mirror
        // images.
        d.add(fist(kSkin, vec4(0.22f, 0.38f, 0.72f, 1.0f), kInk), {-0.72f, 0.12f}, 0.82f, 8.0f, true);
        d.add(fist(kSkin, vec4(0.22f, 0.38f, 0.72f, 1.0f), kInk), {0.72f, 0.12f}, 0.82f, -8.0f);
        break;
    case HudIcon::Knife:
        plate(d);
        d.add(knife(kSteel, vec4(0.36f, 0.22f, 0.12f, 1.0f)), {0.0f, 0.0f}, 0.95f, 12.0f);
        break;
    case HudIcon::Pistol:
        plate(d);
        d.add(polygon({{-0.85f, 0.16f}, {-0.32f, 0.16f}, {-0.5f, -0.8f}, {-1.02f, -0.72f}}), kDarkMetal);
        d.add(box({0.2f, 0.06f}, {0.8f, 0.11f}, 0.04f), kGunMetal);
        d.add(ring({0.02f, -0.14f}, 0.2f, 0.05f), kGunMetal);
        d.add(capsule({-0.02f, 0.0f}, {0.04f, -0.16f}, 0.045f), kGunMetal);
        d.add(box({0.12f, 0.35f}, {0.98f, 0.2f}, 0.06f), kGunMetal * vec4(0.85f, 0.85f, 0.85f, 1.0f));
        d.add(box({1.02f, 0.58f}, {0.05f, 0.05f}, 0.01f), kDarkMetal);
        d.add(box({-0.72f, 0.58f}, {0.07f, 0.05f}, 0.01f), kDarkMetal);
        for (float x : {-0.62f, -0.5f, -0.38f, -0.26f})
            d.add(capsule({x, 0.22f}, {x, 0.48f}, 0.018f), vec4(0.5f, 0.52f, 0.56f, 1.0f), Kind::Detail);
        // The slide ends at 1.1 and the flash's left tip reaches 1.38 - 0.32 = 1.06, so the two
        // overlap without a gap.
        d.add(star({1.38f, 0.35f}, 0.32f, 0.13f, 6, 30.0f), kFlash);
        break;
    case HudIcon::AK47:
        plate(d);
        d.add(polygon({{-1.88f, 0.06f}, {-1.05f, 0.24f}, {-1.05f, -0.04f}, {-1.88f, -0.46f}}), kWood);
        d.add(polygon({{-0.74f, -0.02f}, {-0.5f, -0.02f}, {-0.62f, -0.54f}, {-0.88f, -0.5f}}), kDarkWood);
        d.add(polygon({{-0.26f, -0.04f},
                       {0.06f, -0.04f},
                       {0.22f, -0.44f},
                       {0.34f, -0.8f},
                       {0.04f, -0.86f},
                       {-0.06f, -0.5f}}),
              kDarkMetal);
        d.add(ring({-0.38f, -0.1f}, 0.12f, 0.035f), kGunMetal);
        // Starts at -1.1, over the stock's end at -1.05, and is added after stock, grip and
        // magazine so that it hides their upper ends.
        d.add(box({-0.5f, 0.12f}, {0.6f, 0.17f}, 0.04f), kGunMetal);
        d.add(box({1.18f, 0.12f}, {0.58f, 0.045f}, 0.02f), kDarkMetal);
        d.add(box({0.55f, 0.28f}, {0.45f, 0.05f}, 0.04f), kGunMetal);
        d.add(box({0.38f, 0.1f}, {0.32f, 0.12f}, 0.06f), kWood);
        d.add(polygon({{1.44f, 0.16f}, {1.56f, 0.16f}, {1.56f, 0.4f}, {1.5f, 0.4f}}), kDarkMetal);
        d.add(box({1.76f, 0.12f}, {0.09f, 0.065f}, 0.02f), kDarkMetal);
        d.add(capsule({-0.9f, 0.12f}, {-0.1f, 0.12f}, 0.02f), kDarkMetal, Kind::Detail);
        break;
    case HudIcon::MachineGun:
        plate(d);
        // The legs and the handle's posts come before the body and barrel that cover their ends.
        d.add(capsule({1.02f, 0.05f}, {0.74f, -0.78f}, 0.045f), kDarkMetal);
        d.add(capsule({1.02f, 0.05f}, {1.3f, -0.78f}, 0.045f), kDarkMetal);
        d.add(polygon({{-1.9f, 0.32f}, {-1.2f, 0.32f}, {-1.2f, -0.1f}, {-1.9f, -0.38f}}), kDarkMetal);
        d.add(polygon({{-0.92f, -0.05f}, {-0.66f, -0.05f}, {-0.76f, -0.56f}, {-1.02f, -0.5f}}), kDarkMetal);
        d.add(box({-0.3f, -0.36f}, {0.23f, 0.26f}, 0.04f), kOlive);
        d.add(capsule({-0.72f, 0.56f}, {-0.2f, 0.56f}, 0.05f), kGunMetal);
        d.add(capsule({-0.72f, 0.36f}, {-0.72f, 0.56f}, 0.045f), kGunMetal);
        d.add(capsule({-0.2f, 0.36f}, {-0.2f, 0.56f}, 0.045f), kGunMetal);
        d.add(box({-0.55f, 0.14f}, {0.7f, 0.25f}, 0.05f), kOlive);
        d.add(box({0.78f, 0.18f}, {0.66f, 0.14f}, 0.05f), kGunMetal);
        d.add(box({1.62f, 0.18f}, {0.22f, 0.06f}, 0.02f), kDarkMetal);
        d.add(box({1.86f, 0.18f}, {0.07f, 0.1f}, 0.02f), kDarkMetal);
        // Centres run from 0.34 to 1.22 in steps of 0.22, all within the barrel casing's 0.12 to
        // 1.44.
        for (int i = 0; i < 5; ++i)
            d.add(circle({0.34f + 0.22f * static_cast<float>(i), 0.18f}, 0.055f),
                  vec4(0.08f, 0.08f, 0.09f, 1.0f), Kind::Detail);
        break;
    case HudIcon::Punch:
        d.add(speedLines(-0.98f, -0.52f, {0.36f, 0.0f, -0.36f}, kWhite), {0.0f, 0.0f}, 1.0f);
        // Turning by -90 degrees points the knuckles, which face up in fist(), to the right, away
        // from the speed lines.
        d.add(fist(kWhite, kWhite, kInk), {0.22f, 0.08f}, 0.78f, -90.0f);
        break;
    case HudIcon::Kick: {
        // A leg kicking high to the right: thigh and shin in one line, the boot at its end, the blow's
        // burst beyond the toe.
        Design leg;
        leg.add(capsule({-0.95f, 0.0f}, {0.25f, 0.0f}, 0.19f), kWhite);
        leg.add(box({0.36f, 0.1f}, {0.17f, 0.26f}, 0.12f), kWhite);
        leg.add(box({0.5f, 0.24f}, {0.24f, 0.13f}, 0.12f), kWhite);
        leg.add(capsule({0.52f, -0.12f}, {0.52f, 0.34f}, 0.025f), kInk, Kind::Detail);
        leg.add(speedLines(-0.7f, -0.2f, {0.42f, 0.72f}, kWhite), {0.0f, 0.0f}, 1.0f);
        // The leg is laid out flat along x and tilted as a whole, speed lines included. The burst
        // is added to the icon directly, so its position is in final coordinates.
        d.add(leg.prims, {-0.08f, -0.28f}, 0.92f, 32.0f);
        d.add(star({0.7f, 0.5f}, 0.34f, 0.15f, 7), kFlash);
        break;
    }
    case HudIcon::Stab:
        d.add(speedLines(-0.98f, -0.6f, {-0.35f, -0.7f}, kWhite), {0.0f, 0.0f}, 1.0f);
        // Halving the knife brings its length of about 3.55 down to 1.78, and the tilt helps it
        // fit the square icon. The outline is not halved, since paint() adds it after scaling.
        d.add(knife(kWhite, kWhite), {0.06f, 0.0f}, 0.5f, 35.0f);
        break;
    case HudIcon::Fire:
        d.add(ring({0.0f, 0.0f}, 0.6f, 0.08f), kWhite);
        d.add(capsule({0.0f, 0.42f}, {0.0f, 0.94f}, 0.075f), kWhite);
        d.add(capsule({0.0f, -0.42f}, {0.0f, -0.94f}, 0.075f), kWhite);
        d.add(capsule({0.42f, 0.0f}, {0.94f, 0.0f}, 0.075f), kWhite);
        d.add(capsule({-0.42f, 0.0f}, {-0.94f, 0.0f}, 0.075f), kWhite);
        d.add(circle({0.0f, 0.0f}, 0.14f), kRed);
        break;
    case HudIcon::Jump:
        d.add(polygon({{0.0f, 0.92f},
                       {0.62f, 0.24f},
                       {0.25f, 0.24f},
                       {0.25f, -0.36f},
                       {-0.25f, -0.36f},
                       {-0.25f, 0.24f},
                       {-0.62f, 0.24f}}),
              kWhite);
        d.add(capsule({-0.66f, -0.72f}, {0.66f, -0.72f}, 0.09f), kWhite);
        break;
    case HudIcon::Pause:
        d.add(box({-0.3f, 0.0f}, {0.17f, 0.6f}, 0.07f), kWhite);
        d.add(box({0.3f, 0.0f}, {0.17f, 0.6f}, 0.07f), kWhite);
        break;
    case HudIcon::Ammo:
        // Cartridges are 0.34 wide at 0.52 spacing, which leaves 0.18 between them. Two outlines
        // of 0.07 take 0.14 of that, so 0.04 stays clear and they read as three.
        for (float x : {-0.52f, 0.0f, 0.52f}) {
            d.add(box({x, -0.3f}, {0.17f, 0.42f}, 0.04f), kBrass);
            // The bullet starts at 0.1, just under the case's top at 0.12, so no seam shows.
            d.add(polygon({{x - 0.17f, 0.1f},
                           {x + 0.17f, 0.1f},
                           {x + 0.13f, 0.44f},
                           {x, 0.64f},
                           {x - 0.13f, 0.44f}}),
                  kCopper);
            d.add(capsule({x - 0.15f, -0.6f}, {x + 0.15f, -0.6f}, 0.022f), kInk, Kind::Detail);
        }
        break;
    case HudIcon::ArrowLeft:
    case HudIcon::ArrowRight: {
        Design a;
        a.add(polygon({{-0.36f, 0.76f},
                       {0.02f, 0.76f},
                       {0.58f, 0.0f},
                       {0.02f, -0.76f},
                       {-0.36f, -0.76f},
                       {0.2f, 0.0f}}),
              kWhite);
        // Drawn once pointing right; the left arrow is the same shape flipped.
        d.add(a.prims, {0.0f, 0.0f}, 1.0f, 0.0f, icon == HudIcon::ArrowLeft);
        break;
    }
    case HudIcon::Gas:
        d.add(box({0.0f, 0.0f}, {0.42f, 0.78f}, 0.16f), kWhite);
        for (float y : {-0.45f, -0.15f, 0.15f, 0.45f})
            d.add(capsule({-0.24f, y}, {0.24f, y}, 0.045f), kInk, Kind::Detail);
        break;
    case HudIcon::Brake:
        d.add(box({0.0f, 0.0f}, {0.72f, 0.46f}, 0.16f), kWhite);
        for (float y : {-0.2f, 0.0f, 0.2f})
            d.add(capsule({-0.5f, y}, {0.5f, y}, 0.045f), kInk, Kind::Detail);
        break;
    case HudIcon::Handbrake:
        d.add(circle({-0.46f, -0.56f}, 0.26f), kWhite);
        d.add(capsule({-0.46f, -0.56f}, {0.42f, 0.56f}, 0.14f), kWhite);
        // Last of the three, so the red knob covers the lever's round end.
        d.add(circle({0.42f, 0.56f}, 0.16f), kRed);
        break;
    case HudIcon::GetIn:
    case HudIcon::GetOut: {
        d.add(polygon({{-0.3f, 0.1f}, {0.5f, 0.1f}, {0.3f, 0.48f}, {-0.12f, 0.48f}}), kWhite);
        d.add(box({0.12f, -0.14f}, {0.82f, 0.26f}, 0.12f), kWhite);
        // Ink details rather than fills: the wheels sit over the white body and add nothing to its
        // outline.
        d.add(circle({-0.34f, -0.42f}, 0.17f), kInk, Kind::Detail);
        d.add(circle({0.6f, -0.42f}, 0.17f), kInk, Kind::Detail);
        d.add(capsule({0.1f, -0.02f}, {0.1f, 0.36f}, 0.03f), kInk, Kind::Detail);
        Design arrow;
        arrow.add(polygon({{-0.3f, 0.14f},
                           {0.02f, 0.14f},
                           {0.02f, 0.3f},
                           {0.3f, 0.0f},
                           {0.02f, -0.3f},
                           {0.02f, -0.14f},
                           {-0.3f, -0.14f}}),
                  kFlash);
        // The arrow reaches from -0.3 to 0.3 about its own origin, so the flip turns it on the
        // spot: towards the car for getting in, away for getting out.
        d.add(arrow.prims, {-0.64f, 0.58f}, 1.0f, 0.0f, icon == HudIcon::GetOut);
        break;
    }
    case HudIcon::Button:
        // Both parts are backdrops, which keeps the outline off this half-transparent disc and its
        // rim.
        d.add(circle({0.0f, 0.0f}, 0.97f), vec4(0.06f, 0.07f, 0.1f, 0.5f), Kind::Backdrop);
        d.add(ring({0.0f, 0.0f}, 0.92f, 0.04f), vec4(1.0f, 1.0f, 1.0f, 0.55f), Kind::Backdrop);
        break;
    }
    return d;
}

// Premultiplied colour "over" what is there.
void over(vec4& dst, vec4 colour, float coverage) {
    // dst is premultiplied but colour is not. White with alpha 0.5 at full coverage over an empty
    // pixel gives 0.5 in all four channels; over opaque black it gives 0.5 grey with alpha 1.
    const float a = colour.a * coverage;
    dst = vec4(glm::vec3(colour) * a, a) + dst * (1.0f - a);
}

// Every shape is an exact distance (moving, turning and scaling keep it one), so the distance at a
// tile's centre bounds it over the whole tile: a shape that cannot reach a tile, outline included, is
// skipped there, which leaves the same pixels as drawing it with no coverage at all. Painting on a phone
// at start-up, and in every debug test that opens the play screen, pays only for the edges.
constexpr int kTile = 8;

std::shared_ptr<engine::Texture> paint(HudIcon icon) {
    const Design d = design(icon);
    const int h = HudIcons::kSize;
    const int w = static_cast<int>(std::lround(static_cast<float>(h) * d.aspect));
    // The icon is 2 units high, and the same step serves both axes, so pixels are square and a
    // wide icon only gets more columns.
    const float pixel = 2.0f / static_cast<float>(h);
    // Softens edges over one pixel: a centre on the edge is half covered, half a pixel inside is
    // full and half a pixel outside is nothing.
    auto cover = [pixel](float distance) { return std::clamp(0.5f - distance / pixel, 0.0f, 1.0f); };
    auto at = [&](float x, float y) {
        // Samples pixel centres, hence the 0.5, and flips y because row 0 is the top of the
        // picture.
        return vec2{(x + 0.5f) * pixel - d.aspect, 1.0f - (y + 0.5f) * pixel};
    };
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    std::vector<const Prim*> near;
    // One tile's worth of premultiplied colour per layer, reused for every tile.
    std::vector<vec4> back(kTile * kTile), line(kTile * kTile), fill(kTile * kTile);
    for (int ty = 0; ty < h; ty += kTile)
        for (int tx = 0; tx < w; tx += kTile) {
            // Tiles at the right and bottom edges shrink to what is left of the picture.
            const int tw = std::min(kTile, w - tx), th = std::min(kTile, h - ty);
            const vec2 centre = at(static_cast<float>(tx) + 0.5f * static_cast<float>(tw - 1),
                                   static_cast<float>(ty) + 0.5f * static_cast<float>(th - 1));
            // Half the tile's diagonal plus one pixel to take in the soft edge: a full tile
            // reaches about 5.66 + 1 pixels from its centre.
            const float reach = glm::length(vec2(tw, th)) * 0.5f * pixel + pixel;
            near.clear();
            for (const Prim& prim : d.prims) {
                // Outlined shapes extend further than their own distance says; without this
                // margin, tiles holding only outline would be skipped and leave holes in it.
                const float margin = prim.kind == Kind::Fill ? d.outlineWidth : 0.0f;
                // Keeps the design's order, which the blending below depends on. The pointers stay
                // valid because d is not changed while painting.
                if (prim.sdf(centre) - margin < reach) near.push_back(&prim);
            }
            std::fill(back.begin(), back.end(), vec4(0.0f));
            std::fill(line.begin(), line.end(), vec4(0.0f));
            std::fill(fill.begin(), fill.end(), vec4(0.0f));
            for (const Prim* prim : near)
                for (int y = 0; y < th; ++y)
                    for (int x = 0; x < tw; ++x) {
                        const float dist =
                            prim->sdf(at(static_cast<float>(tx + x), static_cast<float>(ty + y)));
                        // The row stride is the full tile width even in a cut-off tile; the merge
                        // below must index the same way.
                        const int k = y * kTile + x;
                        switch (prim->kind) {
                        case Kind::Backdrop:
                            over(back[k], prim->colour, cover(dist));
                            break;
                        case Kind::Fill:
                            // Subtracting the width grows the shape by that much, and the fill
                            // then hides the inner part. On a translucent fill the outline colour
                            // would show through.
                            over(line[k], d.outline, cover(dist - d.outlineWidth));
                            over(fill[k], prim->colour, cover(dist));
                            break;
                        case Kind::Detail:
                            over(fill[k], prim->colour, cover(dist));
                            break;
                        }
                    }
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x) {
                    const int k = y * kTile + x;
                    vec4 out = back[k];
                    // The layers hold premultiplied colour: undo it to lay each over the one below.
                    over(out, vec4(glm::vec3(line[k]) / std::max(line[k].a, 1e-6f), 1.0f), line[k].a);
                    // Where a layer is empty its alpha is 0: the floor only prevents a division by
                    // zero, and zero coverage leaves the pixel as it was.
                    over(out, vec4(glm::vec3(fill[k]) / std::max(fill[k].a, 1e-6f), 1.0f), fill[k].a);
                    const float a = out.a;
                    const std::size_t i = (static_cast<std::size_t>(ty + y) * w + tx + x) * 4;
                    // The texture gets straight colour, so the alpha is divided out again; a fully
                    // transparent pixel is written as zeros.
                    for (int c = 0; c < 3; ++c)
                        rgba[i + c] = static_cast<std::uint8_t>(
                            std::lround(std::clamp(a > 0.0f ? out[c] / a : 0.0f, 0.0f, 1.0f) * 255.0f));
                    rgba[i + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
                }
        }
    return std::make_shared<engine::Texture>(w, h, std::move(rgba),
                                             "hud icon " + std::to_string(static_cast<int>(icon)));
}

} // namespace

std::shared_ptr<engine::Texture> HudIcons::texture(HudIcon icon) {
    static std::map<HudIcon, std::shared_ptr<engine::Texture>> painted;
    // The first lookup inserts a null pointer, which triggers the painting; later calls find the
    // texture there. The cache holds its reference until the program ends, so an icon is not
    // repainted when its users let go.
    auto& slot = painted[icon];
    if (!slot) slot = paint(icon);
    return slot;
}

float HudIcons::coverage(const engine::Texture& picture) {
    const auto& px = picture.pixels();
    // An empty picture counts as uncovered, which also avoids dividing by zero below.
    if (px.empty()) return 0.0f;
    std::size_t covered = 0;
    // Steps through the alpha bytes, the fourth of each pixel. A faint pixel counts as much as a
    // solid one: one non-zero alpha among four pixels gives 0.25.
    for (std::size_t i = 3; i < px.size(); i += 4)
        if (px[i] > 0) ++covered;
    return static_cast<float>(covered) / static_cast<float>(px.size() / 4);
}

} // namespace content
