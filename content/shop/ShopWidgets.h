#pragma once
// The shops' user-interface pieces, in one look: dark cards, yellow buttons the size of a thumb, and
// labels, placed by an anchor on the parent with the pivot at the same corner.
#include "engine/ui/Text.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
} // namespace engine

namespace content {

class ShopWidgets {
public:
    static const glm::vec4 kCard;
    static const glm::vec4 kButton;
    static const glm::vec4 kDarkText;
    static const glm::vec4 kGold;

    static engine::RectTransform& place(engine::GameObject& o, glm::vec2 anchor, glm::vec2 position,
                                        glm::vec2 size);
    static engine::Text* label(engine::GameObject& parent, const std::string& name, const std::string& text,
                               int fontSize, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                               engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
    static engine::Image* card(engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size, glm::vec4 colour = kCard);
    // Its click calls `operation` of component `component` on `target`; the caption is a child "Label".
    static engine::Button* button(engine::GameObject& parent, const std::string& name,
                                  const std::string& caption, glm::vec2 anchor, glm::vec2 position,
                                  glm::vec2 size, engine::GameObject& target, const std::string& component,
                                  const std::string& operation, glm::vec4 colour = kButton);
};

} // namespace content
