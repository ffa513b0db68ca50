/*
 * Resolves anchored layout rectangles to screen pixels. resolve() climbs through the parent
 * rectangles to the root canvas or the bare screen, and resolveIn() applies one level on the way
 * back down, turning anchors, pivot, position and size into a local rectangle plus a scale and
 * offset. Nothing is cached, so each query repeats the climb and sees the current values; a caller
 * walking a tree downwards can pass each parent's result to resolveIn() instead.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

// The nearest ancestor layout rectangle; objects without one are passed through.
const RectTransform* parentRect(const RectTransform& rt) {
    for (Transform* t = rt.transform().parent(); t; t = t->parent())
        if (auto* r = t->gameObject().getComponent<RectTransform>()) return r;
    return nullptr;
}

// Keeps the default scale of 1 and offset of 0, so a rectangle with no parent and no root canvas
// is laid out directly in pixels.
RectTransform::Resolved screenSpace() {
    RectTransform::Resolved s;
    s.rect = Rect{0.0f, 0.0f, float(Screen::width()), float(Screen::height())};
    return s;
}

} // namespace

// Both anchors meet in one point, so the size delta is the full size. With anchor (1, 1) the
// widget's upper-right corner sits on the parent's, and a position of (-20, -20) moves it inwards.
RectTransform& RectTransform::placeAt(GameObject& object, glm::vec2 anchor, glm::vec2 position,
                                      glm::vec2 size) {
    auto* r = object.getComponent<RectTransform>();
    if (!r) r = object.addComponent<RectTransform>();
    r->setAnchors(anchor, anchor);
    r->setPivot(anchor);
    r->setAnchoredPosition(position);
    r->setSizeDelta(size);
    return *r;
}

// The opposite corner must be read before the size changes, since it is derived from size and
// position. With size 100, position 0 and pivot 0.5 the upper offset is 50; setting the lower one
// to -70 gives size 120 and position -10, and the upper offset is still 50.
void RectTransform::setOffsetMin(glm::vec2 v) {
    const glm::vec2 max = offsetMax();
    sizeDelta_ = max - v;
    anchoredPosition_ = v + sizeDelta_ * pivot_;
}

void RectTransform::setOffsetMax(glm::vec2 v) {
    const glm::vec2 min = offsetMin();
    sizeDelta_ = v - min;
    anchoredPosition_ = min + sizeDelta_ * pivot_;
}

// The pivot is left alone: with zero size delta and position, both offsets are zero whatever it
// is.
void RectTransform::stretchToParent() {
    anchorMin_ = glm::vec2(0.0f);
    anchorMax_ = glm::vec2(1.0f);
    anchoredPosition_ = glm::vec2(0.0f);
    sizeDelta_ = glm::vec2(0.0f);
}

RectTransform::Resolved RectTransform::resolveIn(const Resolved& parent) const {
    // Only a nested rectangle uses this scale; the root canvas takes its scale from scaleFactor()
    // alone.
    const glm::vec2 scale(transform().localScale());
    if (auto* canvas = gameObject().getComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        // The root fills the screen whatever its own anchors say.
        const glm::vec2 screen{float(Screen::width()), float(Screen::height())};
        const float factor = canvas->scaleFactor();
        Resolved r;
        const glm::vec2 size = screen / factor;
        r.rect = Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
        r.scale = glm::vec2(factor);
        // Puts the pivot at its share of the screen, so the lower-left corner lands on pixel (0,
        // 0) for any pivot.
        r.offset = pivot_ * screen;
        return r;
    }
    const Rect& p = parent.rect;
    const glm::vec2 lo = p.min() + p.size() * anchorMin_;
    const glm::vec2 hi = p.min() + p.size() * anchorMax_;
    const glm::vec2 size = (hi - lo) + sizeDelta_;
    // Example: a 1280x720 root at factor 1 with a centred pivot spans (-640, -360) to (640, 360).
    // A 100x40 child with anchors and pivot at (1, 1) and position (-20, -20) has its pivot at
    // (620, 340), which toScreen() maps to pixel (1260, 700); it covers 1160 to 1260 across and
    // 660 to 700 up.
    const glm::vec2 pivotInParent = lo + (hi - lo) * pivot_ + anchoredPosition_;
    Resolved r;
    r.rect = Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    // Scales multiply down the tree. As the rectangle is relative to its pivot, an object's scale
    // grows or shrinks it around that point.
    r.scale = parent.scale * scale;
    r.offset = parent.toScreen(pivotInParent);
    return r;
}

RectTransform::Resolved RectTransform::resolve() const {
    const RectTransform* parent = parentRect(*this);
    const bool root = [&] {
        auto* canvas = gameObject().getComponent<Canvas>();
        return canvas && canvas->isRootCanvas();
    }();
    // A root canvas ends the climb even when a layout rectangle lies above it.
    return resolveIn(root || !parent ? screenSpace() : parent->resolve());
}

Rect RectTransform::rect() const {
    return resolve().rect;
}

Rect RectTransform::screenRect() const {
    return resolve().screenRect();
}

// The climb does not stop at the first canvas: each one found replaces the last, so the topmost
// remains and nested ones are passed over.
Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<Canvas>()) found = c;
    return found;
}

} // namespace engine

using engine::RectTransform;

// The offsets are views of position and size, so writing one through the registry changes both of
// those. The two resolved rectangles are read-only and packed as x, y, width, height, not as two
// corners.
DT_REGISTER(RectTransform, engine::Component) {
    c.property(
         "anchorMin", [](RectTransform& r) { return r.anchorMin(); },
         [](RectTransform& r, glm::vec2 v) { r.setAnchorMin(v); })
        .property(
            "anchorMax", [](RectTransform& r) { return r.anchorMax(); },
            [](RectTransform& r, glm::vec2 v) { r.setAnchorMax(v); })
        .property(
            "pivot", [](RectTransform& r) { return r.pivot(); },
            [](RectTransform& r, glm::vec2 v) { r.setPivot(v); })
        .property(
            "anchoredPosition", [](RectTransform& r) { return r.anchoredPosition(); },
            [](RectTransform& r, glm::vec2 v) { r.setAnchoredPosition(v); })
        .property(
            "sizeDelta", [](RectTransform& r) { return r.sizeDelta(); },
            [](RectTransform& r, glm::vec2 v) { r.setSizeDelta(v); })
        .property(
            "offsetMin", [](RectTransform& r) { return r.offsetMin(); },
            [](RectTransform& r, glm::vec2 v) { r.setOffsetMin(v); })
        .property(
            "offsetMax", [](RectTransform& r) { return r.offsetMax(); },
            [](RectTransform& r, glm::vec2 v) { r.setOffsetMax(v); })
        .property("rect",
                  [](RectTransform& r) {
                      const auto x = r.rect();
                      return glm::vec4(x.x, x.y, x.width, x.height);
                  })
        .property("screenRect", [](RectTransform& r) {
            const auto x = r.screenRect();
            return glm::vec4(x.x, x.y, x.width, x.height);
        });
}
