#pragma once
// The pieces the front-end screens are put together from: canvases with a safe-area panel, labels,
// buttons, the night skyline of the loading screens, and the two objects that live for the whole
// process (the sound object "ForSound" and the ad and analytics service).
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <string>

namespace content {

class FrontEndKit {
public:
    // A screen-filling canvas (with the skyline, or what `backdrop` puts on the canvas, behind
    // everything) and, over it, the panel fitted to the safe area that holds the controls.
    struct Screen {
        engine::GameObject* canvas;
        engine::GameObject* safe;
    };
    static Screen screen(const std::string& name, bool withSkyline,
                         const std::function<void(engine::GameObject&)>& backdrop = {});

    // A label anchored at `anchor` (0..1 of its parent), placed at `pos` from it.
    static engine::Text* label(engine::GameObject& parent, const std::string& name, const std::string& text,
                               int size, glm::vec2 anchor, glm::vec2 pos, glm::vec2 box,
                               glm::vec4 colour = {1.0f, 1.0f, 1.0f, 1.0f},
                               engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
    // A button calling `cls.op` on `target`: a face with a darker rim and a caption.
    static engine::GameObject* button(engine::GameObject& parent, const std::string& name,
                                      const std::string& caption, engine::GameObject& target,
                                      const std::string& cls, const std::string& op, glm::vec2 anchor,
                                      glm::vec2 pos, glm::vec2 size, glm::vec4 face, glm::vec4 ink,
                                      int fontSize);

    static void soundObject();
    static void serviceObject();
};

} // namespace content
