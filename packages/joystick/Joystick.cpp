#include "packages/joystick/Joystick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace packages {
namespace {

using glm::vec2;
using glm::vec4;

constexpr int kArtSize = 128;
constexpr int kSamples = 4; // per pixel side: the facets' edges are smoothed, the facets stay flat

// Whether `p` (centred, in units of the picture's half size) lies inside a regular polygon of `sides`
// with its corners at `radius`, a corner pointing up.
bool inPolygon(vec2 p, float radius, int sides) {
    const float r = glm::length(p);
    if (r > radius) return false;
    const float step = glm::two_pi<float>() / static_cast<float>(sides);
    const float a = std::atan2(p.x, p.y); // 0 is up
    const float phi = std::fmod(std::fmod(a, step) + step, step) - step * 0.5f;
    return r * std::cos(phi) <= radius * std::cos(step * 0.5f);
}

// Paints a picture by asking `colourAt` for the colour of each sample point, and averaging.
std::shared_ptr<engine::Texture> paint(const char* name, const std::function<vec4(vec2)>& colourAt) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kArtSize * kArtSize * 4));
    for (int y = 0; y < kArtSize; ++y)
        for (int x = 0; x < kArtSize; ++x) {
            vec4 sum{0.0f};
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Rows run top first; the point's y grows upwards.
                    const vec2 p{(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) /
                                         (kArtSize * 0.5f) -
                                     1.0f,
                                 1.0f - (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) /
                                            (kArtSize * 0.5f)};
                    const vec4 c = colourAt(p);
                    sum += vec4(glm::vec3(c) * c.a, c.a);
                }
            sum /= static_cast<float>(kSamples * kSamples);
            const vec4 c = sum.a > 0.0f ? vec4(glm::vec3(sum) / sum.a, sum.a) : vec4(0.0f);
            std::uint8_t* px = &rgba[static_cast<std::size_t>((y * kArtSize + x) * 4)];
            for (int i = 0; i < 4; ++i)
                px[i] = static_cast<std::uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f));
        }
    return std::make_shared<engine::Texture>(kArtSize, kArtSize, std::move(rgba), name);
}

// The base: a faceted rim round a dark, see-through well, with a notch pointing each way it steers.
const std::shared_ptr<engine::Texture>& ringArt() {
    static const std::shared_ptr<engine::Texture> art = paint("joystick ring", [](vec2 p) {
        const vec4 rim{0.93f, 0.94f, 0.96f, 0.9f}, rimShade{0.72f, 0.74f, 0.78f, 0.9f};
        const vec4 well{0.08f, 0.09f, 0.12f, 0.42f}, notch{0.93f, 0.94f, 0.96f, 0.75f};
        if (!inPolygon(p, 0.99f, 20)) return vec4(0.0f);
        if (!inPolygon(p, 0.86f, 20)) return p.y + p.x * 0.3f > 0.0f ? rim : rimShade;
        // Four small triangles just inside the rim.
        for (const vec2 dir : {vec2(0, 1), vec2(1, 0), vec2(0, -1), vec2(-1, 0)}) {
            const vec2 side{dir.y, -dir.x};
            const float along = glm::dot(p, dir), across = std::abs(glm::dot(p, side));
            if (along > 0.66f && along < 0.78f && across < (0.78f - along) * 0.9f) return notch;
        }
        return well;
    });
    return art;
}

// The knob: a flat-shaded polygon, its upper facets lit and its lower ones in shade.
const std::shared_ptr<engine::Texture>& knobArt() {
    static const std::shared_ptr<engine::Texture> art = paint("joystick knob", [](vec2 p) {
        const vec4 edgeLit{0.98f, 0.80f, 0.24f, 1.0f}, edgeShade{0.78f, 0.55f, 0.07f, 1.0f};
        const vec4 top{0.95f, 0.72f, 0.12f, 1.0f}, outline{0.10f, 0.10f, 0.12f, 0.85f};
        if (!inPolygon(p, 0.99f, 12)) return vec4(0.0f);
        if (!inPolygon(p, 0.92f, 12)) return outline;
        if (!inPolygon(p, 0.64f, 12)) return p.y - p.x * 0.4f > 0.0f ? edgeLit : edgeShade;
        return top;
    });
    return art;
}

} // namespace

Joystick* Joystick::create(engine::Transform& canvas, vec2 position) {
    engine::GameObject* o = engine::GameObject::create("Joystick", &canvas);
    auto* j = o->addComponent<Joystick>();
    engine::RectTransform& r = j->rectTransform();
    r.setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    r.setPivot({0.0f, 0.0f});
    r.setAnchoredPosition(position);
    // Room round the ring, so a thumb that lands a little wide of it still takes the stick.
    r.setSizeDelta(vec2((j->radius + 40.0f) * 2.0f));
    return j;
}

vec2 Joystick::screenCentre() {
    return rectTransform().screenRect().center();
}

float Joystick::screenRadius() {
    return radius * std::abs(rectTransform().resolve().scale.y);
}

bool Joystick::isOverMe(vec2 screenPoint) const {
    engine::Graphic* hit = engine::UI::raycast(screenPoint);
    for (const engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (t == &transform()) return true;
    return false;
}

void Joystick::refresh() {
    using engine::Input;
    using engine::TouchPhase;
    if (engine::Time::frameCount() == refreshedFrame_) return;
    refreshedFrame_ = engine::Time::frameCount();

    const engine::Touch* finger = nullptr;
    for (const engine::Touch& t : Input::touches())
        if (t.fingerId == fingerId_ && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            finger = &t;
    if (!finger) {
        fingerId_ = -1;
        // Only a touch that begins on the joystick takes it: drags elsewhere belong to the camera.
        for (const engine::Touch& t : Input::touches())
            if (t.phase == TouchPhase::Began && isOverMe(t.position)) {
                fingerId_ = t.fingerId;
                finger = &t;
                break;
            }
    }

    vec2 push{0.0f};
    if (finger) {
        const float r = screenRadius();
        push = r > 0.0f ? (finger->position - screenCentre()) / r : vec2(0.0f);
    } else {
        push = {Input::getAxis("Horizontal"), Input::getAxis("Vertical")};
    }
    // The knob stops at the ring; keys pressed together push it along the diagonal, not past it.
    if (const float len = glm::length(push); len > 1.0f) push /= len;
    axes_ = push;
    dragging = finger != nullptr || push != vec2(0.0f);
    publish();
}

void Joystick::publish() {
    engine::InputFeed::publishAxis(kHorizontalAxis, axes_.x);
    engine::InputFeed::publishAxis(kVerticalAxis, axes_.y);
}

void Joystick::FixedUpdate() {
    refresh();
}

void Joystick::Update() {
    refresh();
}

void Joystick::OnDisable() {
    // Hidden with a thumb on it: nothing may keep walking.
    fingerId_ = -1;
    axes_ = vec2(0.0f);
    dragging = false;
    refreshedFrame_ = -1;
    publish();
}

void Joystick::draw(const engine::Rect& screen, const vec4& finalColour, float pixelScale) const {
    const vec2 centre = screen.center();
    const float r = radius * pixelScale;
    engine::Quad2D ring;
    ring.min = centre - vec2(r);
    ring.max = centre + vec2(r);
    ring.colour = finalColour;
    ring.texture = ringArt();
    engine::Draw2D::quad(std::move(ring));

    // The knob fades with the ring (a group's alpha) but keeps its own tint.
    const float fade = colour.a > 0.0f ? finalColour.a / colour.a : 0.0f;
    const vec2 at = centre + axes_ * r;
    const float k = knobRadius * pixelScale;
    engine::Quad2D knob;
    knob.min = at - vec2(k);
    knob.max = at + vec2(k);
    knob.colour = {knobColour.r, knobColour.g, knobColour.b, knobColour.a * fade};
    knob.texture = knobArt();
    engine::Draw2D::quad(std::move(knob));
}

} // namespace packages

using packages::Joystick;
DT_REGISTER(Joystick, engine::Graphic) {
    DT_FIELDS(c, radius, knobRadius, knobColour);
    c.property("horizontal", [](Joystick& j) { return j.axes().x; });
    c.property("vertical", [](Joystick& j) { return j.axes().y; });
    c.property("fingerId", [](Joystick& j) { return j.fingerId(); });
    c.property("screenCentre", [](Joystick& j) { return j.screenCentre(); });
    c.property("screenRadius", [](Joystick& j) { return j.screenRadius(); });
    c.staticProperty("dragging", [] { return Joystick::dragging; });
    // Before the walkers that read its axes, in the fixed steps and in Update alike.
    c.executionOrder(-100);
}
