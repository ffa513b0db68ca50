/*
 * Fits a canvas to the screen's safe area and picks its scale. The static fit method builds the
 * holder rectangle, moves the canvas's children under it and stores the settings. After that, each
 * late update works out scale and anchors afresh from the current screen, so a rotation or resize
 * needs no event.
 */
#include "content/playarea/HudSafeArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

namespace content {

HudSafeArea* HudSafeArea::fit(engine::GameObject& canvas, float hudScale, glm::vec2 fitSize) {
    engine::GameObject* holder = engine::GameObject::create("SafeArea", &canvas.transform());
    auto* rect = holder->addComponent<engine::RectTransform>();
    rect->stretchToParent();
    // The children as they are now (the new holder among them), moved in their drawing order.
    const std::vector<engine::Transform*> children = canvas.transform().children();
    for (engine::Transform* child : children)
        if (child != &holder->transform()) child->setParent(&holder->transform(), false);
    // Adding the component may already run follow through OnEnable while area is still unset,
    // which is why follow returns early without one; the call below does the first real layout.
    auto* self = canvas.addComponent<HudSafeArea>();
    self->area = rect;
    self->hudScale = std::clamp(hudScale, kMinScale, kMaxScale);
    self->fitSize = fitSize;
    self->follow();
    return self;
}

void HudSafeArea::OnEnable() {
    follow();
}

void HudSafeArea::LateUpdate() {
    follow();
}

float HudSafeArea::scale() const {
    const float w = static_cast<float>(std::max(engine::Screen::width(), 1));
    const float h = static_cast<float>(std::max(engine::Screen::height(), 1));
    // On a 2400 x 1080 screen at hudScale 1 this gives min(1.875, 1.5) = 1.5; a fitSize 800 units
    // high in 1080 safe pixels then lowers it to 1.35.
    float s = std::min(w / kReferenceWidth, h / kReferenceHeight) * hudScale;
    const engine::Rect safe = engine::Screen::safeArea();
    if (fitSize.x > 0.0f) s = std::min(s, safe.width / fitSize.x);
    if (fitSize.y > 0.0f) s = std::min(s, safe.height / fitSize.y);
    return std::max(s, 1e-3f);
}

void HudSafeArea::follow() {
    engine::RectTransform* r = area.get();
    if (!r) return;
    if (auto* canvas = gameObject().getComponent<engine::Canvas>()) {
        canvas->scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
        canvas->constantScaleFactor = scale();
    }
    const float w = static_cast<float>(std::max(engine::Screen::width(), 1));
    const float h = static_cast<float>(std::max(engine::Screen::height(), 1));
    const engine::Rect safe = engine::Screen::safeArea();
    // Anchors are fractions of the screen, so with zero offsets the rectangle's edges land on the
    // safe area's.
    r->setAnchors({safe.xMin() / w, safe.yMin() / h}, {safe.xMax() / w, safe.yMax() / h});
    r->setOffsetMin({0.0f, 0.0f});
    r->setOffsetMax({0.0f, 0.0f});
}

} // namespace content

using content::HudSafeArea;
DT_REGISTER(HudSafeArea, engine::Behaviour) {
    DT_FIELDS(c, area, hudScale, fitSize);
    c.property("scale", [](HudSafeArea& h) { return h.scale(); });
}
