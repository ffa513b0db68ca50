/*
 * Works out how many pixels one canvas unit covers and tells UIService which canvases are enabled.
 * RectTransform reads the factor and the root test from here when it resolves a layout.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/UIService.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Non-positive settings fall back to a factor of 1, which also keeps the logarithms and later
// divisions valid. Example: a 2560x720 screen against 1280x720 gives logs of 1 and 0, so a match
// of 0 yields 2, 1 yields 1, and 0.5 yields about 1.41.
float Canvas::scaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0.0f ? constantScaleFactor : 1.0f;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    const float logWidth = std::log2(float(Screen::width()) / referenceResolution.x);
    const float logHeight = std::log2(float(Screen::height()) / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) return false;
    return true;
}

// Adds the layout rectangle on first use; Awake calls this so that it exists early.
RectTransform& Canvas::rectTransform() {
    if (auto* r = gameObject().getComponent<RectTransform>()) return *r;
    return *gameObject().addComponent<RectTransform>();
}

void Canvas::Awake() {
    rectTransform();
}

void Canvas::OnEnable() {
    UIService::get().addCanvas(*this);
}

void Canvas::OnDisable() {
    if (auto* s = UIService::find()) s->removeCanvas(*this);
}

} // namespace engine

using engine::Canvas;
using engine::CanvasScaleMode;

DT_REGISTER(Canvas, engine::Behaviour) {
    engine::Registry::instance().enumType<CanvasScaleMode>(
        "CanvasScaleMode", {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
    DT_FIELDS(c, sortingOrder, scaleMode, referenceResolution, matchWidthOrHeight, constantScaleFactor);
    c.property("scaleFactor", [](Canvas& x) { return x.scaleFactor(); });
}
