#pragma once
// The immediate-mode overlay that OnGUI code draws with: textures and labels in screen pixels from
// the top-left corner, a tint colour and a depth (lower depths draw on top). Calls made during one
// frame's OnGUI pass are drawn once, over the scene and the UI canvas, by whichever render backend
// runs; headless the calls are kept for tests and dropped.
#include "engine/render/Draw2D.h"

#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

// x, y from the top-left corner of the screen, in pixels.
struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct GuiStyle {
    int fontSize = 16;
    TextAlign horizontal = TextAlign::Start;
    TextAlign vertical = TextAlign::Start;
    glm::vec4 textColor{1.0f};
    bool wordWrap = false;
};

class GUI {
public:
    // The tint every later draw of this pass multiplies by; reset to opaque white each frame.
    static glm::vec4 color;
    // Draw order across components: lower depths end up on top; reset to 0 each frame.
    static int depth;

    static void drawTexture(const GuiRect& r, const std::shared_ptr<Texture>& texture);
    static void label(const GuiRect& r, const std::string& text, const GuiStyle& style = {});
    static void box(const GuiRect& r); // a plain rectangle in the tint colour

    // --- used by render backends ---
    // Starts a pass; `screenHeight` turns top-left rectangles into the bottom-left pixels of Draw2D.
    static void beginFrame(float screenHeight);
    // The pass's draws in painting order (deepest first); the list lives until the next beginFrame.
    static const std::vector<Draw2D::Command>& endFrame();
    static const std::vector<Draw2D::Command>& lastFrame();

private:
    struct Entry {
        int depth;
        std::size_t order;
        Draw2D::Command command;
    };
    static void add(Draw2D::Command c);
    static inline std::vector<Entry> entries_;
    static inline std::vector<Draw2D::Command> frame_;
    static inline float screenHeight_ = 720.0f;
};

} // namespace engine
