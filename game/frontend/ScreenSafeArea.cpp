#include "game/frontend/ScreenSafeArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"

namespace game {

void ScreenSafeArea::Start() {
    for (engine::Transform* t = &transform(); t && !parentRect; t = t->parent())
        parentRect = t->gameObject().getComponent<engine::RectTransform>();
}

void ScreenSafeArea::Update() {
    if (lastSafeArea != engine::Screen::safeArea()) ApplySafeArea();
}

void ScreenSafeArea::ApplySafeArea() {
    const engine::Rect area = engine::Screen::safeArea();
    auto* own = gameObject().getComponent<engine::RectTransform>();
    if (!own || !parentRect) return;
    const float W = static_cast<float>(engine::Screen::width());
    const float H = static_cast<float>(engine::Screen::height());
    // Pixels to layout units, measured on the rectangle the panel is fitted into. The panel's own
    // rectangle shrinks once fitted, so when it is its own reference its parent's width is the one that
    // stays true (a refit after a turn would otherwise use the fitted, narrower width).
    engine::RectTransform* measure = parentRect.get();
    if (measure == own)
        if (engine::Transform* up = transform().parent())
            if (auto* r = up->gameObject().getComponent<engine::RectTransform>()) measure = r;
    const float s = measure->rect().width / W;
    // Origin bottom-left: the inset below the safe area goes into the lower offset, the one above it
    // into the upper offset, so a notch at the top pushes the top edge down and never the bottom up.
    own->setOffsetMin({area.xMin() * s, area.yMin() * s});
    own->setOffsetMax({-(W - area.xMax()) * s, -(H - area.yMax()) * s});
    lastSafeArea = area;
}

} // namespace game

using game::ScreenSafeArea;
DT_REGISTER(ScreenSafeArea, engine::Behaviour) {
    DT_FIELDS(c, lastSafeArea, parentRect);
    DT_OPS(c, ApplySafeArea);
}
