/*
 * Runs the overlay's ImGui frames in a GuiContext and drops their draw data.
 */
#include "engine/render/NullBackend.h"

#include "engine/render/detail/GuiContext.h"

namespace engine {

NullBackend::NullBackend() : gui_(std::make_unique<GuiContext>()) {}

// Defined here, where GuiContext is complete, as unique_ptr needs to delete it.
NullBackend::~NullBackend() = default;

void NullBackend::guiBegin(glm::ivec2 viewport, float dt) {
    gui_->begin(viewport, dt);
}

void NullBackend::guiEnd() {
    gui_->end();
}

} // namespace engine
