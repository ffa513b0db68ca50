#pragma once
// The pointer as the overlay sees it this frame, in GUI pixels from the top-left corner of the screen,
// y growing downwards: where the first finger is; with none down, where the last finger lifted or the
// mouse last moved to, whichever was later (the top-left corner until either is seen).
#include <glm/vec2.hpp>

namespace game {

struct GuiPointerEvent {
    glm::vec2 mousePosition{0.0f};
    int touchCount = 0; // fingers on the screen when it was taken

    // This frame's event, following on from `previous`; `lastMouse` (input pixels) is the mouse position
    // the previous event saw, and is brought up to date.
    static GuiPointerEvent current(const GuiPointerEvent& previous, glm::vec2& lastMouse);
};

} // namespace game
