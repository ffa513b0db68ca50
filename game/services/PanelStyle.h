#pragma once
// The look the service panels share with the play scene's panels: a dark backdrop, yellow buttons with
// dark captions, white labels, and a clip pair that slides a panel up and fades it in, and back out.
#include "engine/anim/AnimationClip.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <string>

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class PanelStyle {
public:
    static constexpr glm::vec4 kPanelColour{0.08f, 0.09f, 0.12f, 0.92f};
    static constexpr glm::vec4 kButtonColour{0.95f, 0.72f, 0.12f, 1.0f};
    static constexpr glm::vec4 kDarkText{0.1f, 0.1f, 0.1f, 1.0f};
    static constexpr glm::vec4 kAccent{0.95f, 0.72f, 0.12f, 1.0f};
    // A closed panel rests this far below its place, fully transparent.
    static constexpr float kClosedOffset = -760.0f;
    static constexpr float kSlideSeconds = 0.35f;

    // A rectangle of `size` whose pivot sits at `anchor` of its parent, moved by `position`.
    static engine::RectTransform& place(engine::GameObject& o, glm::vec2 anchor, glm::vec2 position,
                                        glm::vec2 size);
    static engine::Text* label(engine::GameObject& parent, const std::string& name, const std::string& text,
                               int fontSize, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
    // A yellow button with its caption in a child "Label"; the caller binds what a click does.
    static engine::Button* button(engine::GameObject& parent, const std::string& name,
                                  const std::string& caption, glm::vec2 anchor, glm::vec2 position,
                                  glm::vec2 size);
    // The clip that brings a panel in (`opening`) or takes it away: its rectangle slides between the
    // closed offset and `restY` while its canvas group fades, taking touches only when mostly shown.
    static engine::AnimationClipPtr slideClip(const std::string& name, float restY, bool opening);
};

} // namespace game
