#pragma once
// Owns the Dear ImGui context of a render backend and runs its frame. Headless it still builds the
// font atlas and display size, so overlay code makes the same calls with or without a window.
#include <glm/vec2.hpp>

namespace engine {

class GuiContext {
public:
    GuiContext();
    ~GuiContext();
    GuiContext(const GuiContext&) = delete;
    GuiContext& operator=(const GuiContext&) = delete;

    // Makes this context current; the platform backend (if any) has set its inputs by then.
    void makeCurrent();
    void begin(glm::ivec2 displaySize, float deltaSeconds);
    // Ends the frame and returns its draw data (an ImDrawData*, kept opaque here).
    void* end();
    bool inFrame() const { return inFrame_; }

private:
    void* context_;
    bool inFrame_ = false;
};

} // namespace engine
