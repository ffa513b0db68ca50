/*
 * Builds the common pieces of the service panels in code: placed rectangles, centred labels,
 * captioned buttons and slide clips. label and button each create a child object, give it
 * something to draw and place it, and button then nests a label inside itself. The clips look up
 * their targets on the object being animated, so they hold no pointer to a particular panel.
 */
#include "game/services/PanelStyle.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace game {

using engine::GameObject;
using engine::RectTransform;

RectTransform& PanelStyle::place(GameObject& o, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    return engine::RectTransform::placeAt(o, anchor, position, size);
}

engine::Text* PanelStyle::label(GameObject& parent, const std::string& name, const std::string& text,
                                int fontSize, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    GameObject* o = GameObject::create(name, &parent.transform());
    auto* t = o->addComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = engine::TextAnchor::MiddleCenter;
    // Keeps a caption from catching the touch meant for the button beneath it.
    t->raycastTarget = false;
    place(*o, anchor, position, size);
    return t;
}

engine::Button* PanelStyle::button(GameObject& parent, const std::string& name, const std::string& caption,
                                   glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    GameObject* o = GameObject::create(name, &parent.transform());
    o->addComponent<engine::Image>()->colour = kButtonColour;
    place(*o, anchor, position, size);
    auto* b = o->addComponent<engine::Button>();
    // The caption takes 45% of the button's height, at most 28: a height of 56 gives 25, and 64
    // gives 28.
    label(*o, "Label", caption, static_cast<int>(std::min(size.y * 0.45f, 28.0f)), {0.5f, 0.5f}, {0, 0}, size)
        ->colour = kDarkText;
    return b;
}

engine::AnimationClipPtr PanelStyle::slideClip(const std::string& name, float restY, bool opening) {
    const float len = kSlideSeconds;
    const float from = opening ? kClosedOffset : restY, to = opening ? restY : kClosedOffset;
    auto clip = engine::AnimationClip::create(name, len);
    clip->addFloatTrack("anchoredPosition.y", {{0.0f, from}, {len, to}}, [](GameObject& o, float y) {
        if (auto* r = o.getComponent<RectTransform>()) r->setAnchoredPosition({r->anchoredPosition().x, y});
    });
    // The two thresholds differ on purpose: a fading panel shields what lies behind it almost
    // until it vanishes, while its own buttons answer only above half opacity. At alpha 0 both
    // flags are off.
    clip->addFloatTrack("alpha", {{0.0f, opening ? 0.0f : 1.0f}, {len, opening ? 1.0f : 0.0f}},
                        [](GameObject& o, float a) {
                            if (auto* g = o.getComponent<engine::CanvasGroup>()) {
                                g->alpha = a;
                                g->interactable = a > 0.5f;
                                g->blocksRaycasts = a > 0.01f;
                            }
                        });
    return clip;
}

} // namespace game
