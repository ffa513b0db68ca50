#pragma once
// The flat layer drawn over the 3-D scene: the UI canvas fills it with quads and text every frame, in
// back-to-front order, and the render backend draws it (the null backend only keeps the list, which
// is what tests read).
#include "engine/render/Texture.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// A rectangle in screen pixels (origin bottom-left), plain colour or textured and tinted.
struct Quad2D {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec4 colour{1.0f};
    std::shared_ptr<Texture> texture; // null: plain colour
    glm::vec2 uvMin{0.0f, 0.0f}, uvMax{1.0f, 1.0f};
    FillMethod fill = FillMethod::None; // partial fills: from the left, from the bottom, clockwise from the top
    float fillAmount = 1.0f;
};

enum class TextAlign { Start, Middle, End };

// A run of text laid out inside a rectangle.
struct Text2D {
    glm::vec2 min{0.0f}, max{0.0f};
    std::string text; // UTF-8; '\n' breaks lines
    float size = 16.0f; // pixel height of a line
    glm::vec4 colour{1.0f};
    TextAlign horizontal = TextAlign::Start;
    TextAlign vertical = TextAlign::Start; // Start is the top
    bool wrap = true;
};

class Draw2D {
public:
    using Command = std::variant<Quad2D, Text2D>;
    static void quad(Quad2D q) { list().push_back(std::move(q)); }
    static void text(Text2D t) { list().push_back(std::move(t)); }
    // This frame's commands; the backend clears them once drawn.
    static const std::vector<Command>& commands() { return list(); }
    static void clear() { list().clear(); }

private:
    static std::vector<Command>& list() {
        static std::vector<Command> commands;
        return commands;
    }
};

} // namespace engine
