/*
 * Builds the shop's interface pieces as new child objects of a given parent. A card and a label
 * are each created, given their graphic component and then placed by anchor; a button is a card
 * with a label inside it, so a change to either shows in buttons too.
 */
#include "content/shop/ShopWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace content {

using engine::GameObject;
using glm::vec2;
using glm::vec4;

const vec4 ShopWidgets::kCard{0.07f, 0.08f, 0.11f, 0.88f};
const vec4 ShopWidgets::kButton{0.95f, 0.72f, 0.12f, 1.0f};
const vec4 ShopWidgets::kDarkText{0.1f, 0.1f, 0.1f, 1.0f};
const vec4 ShopWidgets::kGold{1.0f, 0.82f, 0.25f, 1.0f};

engine::RectTransform& ShopWidgets::place(GameObject& o, vec2 anchor, vec2 position, vec2 size) {
    return engine::RectTransform::placeAt(o, anchor, position, size);
}

engine::Text* ShopWidgets::label(GameObject& parent, const std::string& name, const std::string& text,
                                 int fontSize, vec2 anchor, vec2 position, vec2 size,
                                 engine::TextAnchor align) {
    GameObject* o = GameObject::create(name, &parent.transform());
    auto* t = o->addComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    t->wrap = false;
    t->raycastTarget = false;
    place(*o, anchor, position, size);
    return t;
}

engine::Image* ShopWidgets::card(GameObject& parent, const std::string& name, vec2 anchor, vec2 position,
                                 vec2 size, vec4 colour) {
    GameObject* o = GameObject::create(name, &parent.transform());
    auto* image = o->addComponent<engine::Image>();
    image->colour = colour;
    image->raycastTarget = false;
    place(*o, anchor, position, size);
    return image;
}

engine::Button* ShopWidgets::button(GameObject& parent, const std::string& name, const std::string& caption,
                                    vec2 anchor, vec2 position, vec2 size, GameObject& target,
                                    const std::string& component, const std::string& operation, vec4 colour) {
    engine::Image* face = card(parent, name, anchor, position, size, colour);
    // card() makes its image ignore touches, so the face has to take them again. The caption goes
    // on ignoring them, and a tap on the words lands on the button.
    face->raycastTarget = true;
    auto* b = face->gameObject().addComponent<engine::Button>();
    // Component and operation travel as plain strings, so a misspelt name still compiles.
    b->onClick.push_back({&target, component, operation, {}});
    // The scene code looks the caption up by the name "Label", so renaming it here breaks those
    // lookups.
    engine::Text* text = label(face->gameObject(), "Label", caption, 30, {0.5f, 0.5f}, {0, 0}, size);
    text->colour = kDarkText;
    return b;
}

} // namespace content
