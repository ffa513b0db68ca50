#pragma once
// The desktop window: an SDL window with an OpenGL 3.3 core context (vsync on) whose events become
// the engine's input — mouse, touch fingers, keys, game controllers, resizes, focus and quit.
#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace engine {

class Window {
public:
    // nullptr (and `error`) when there is no display or no suitable OpenGL.
    static std::unique_ptr<Window> open(int width, int height, const std::string& title,
                                        std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    glm::ivec2 size() const;         // in window units
    glm::ivec2 drawableSize() const; // in pixels
    void makeCurrent();
    void swap();
    // Drains the event queue into the input feed (y flipped to a bottom-left origin, in pixels).
    void pumpEvents();

    // The overlay's platform side (an ImGui context must be current).
    void initGui();
    void guiNewFrame();
    void shutdownGui(); // before the ImGui context goes

    struct Impl;

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
