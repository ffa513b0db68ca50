/*
 * Combines the canvas groups that bear on an object: alphas multiply, while each switch stays true
 * only if every enabled group leaves it on.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

#include <algorithm>

namespace engine {

void CanvasGroup::accumulate(const GameObject& object, Effect& effect) {
    object.forEachComponent<CanvasGroup>([&](const CanvasGroup& g) {
        if (!g.enabled()) return;
        effect.alpha *= std::clamp(g.alpha, 0.0f, 1.0f);
        effect.interactable = effect.interactable && g.interactable;
        effect.blocksRaycasts = effect.blocksRaycasts && g.blocksRaycasts;
    });
}

// Starts at the object itself, then climbs. Groups of 0.5 on a panel and 0.5 on its parent give
// 0.25.
CanvasGroup::Effect CanvasGroup::effectOn(const GameObject& object) {
    Effect e;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        accumulate(t->gameObject(), e);
    return e;
}

} // namespace engine

using engine::CanvasGroup;

DT_REGISTER(CanvasGroup, engine::Behaviour) {
    DT_FIELDS(c, alpha, interactable, blocksRaycasts);
}
