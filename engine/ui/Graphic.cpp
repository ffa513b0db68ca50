/*
 * Gives drawable widgets their layout rectangle, on waking or at the first request, whichever
 * comes first, and registers the fields they share.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform& Graphic::rectTransform() {
    if (auto* r = gameObject().getComponent<RectTransform>()) return *r;
    return *gameObject().addComponent<RectTransform>();
}

void Graphic::Awake() {
    rectTransform();
}

} // namespace engine

using engine::Graphic;

DT_REGISTER(Graphic, engine::Behaviour) {
    DT_FIELDS(c, colour, raycastTarget);
    c.property("visible", [](Graphic& g) { return g.visible(); });
}
