/*
 * Derives this frame's pointer from the previous one and the current input, and registers its
 * fields.
 */
#include "game/camera/GuiPointerEvent.h"

#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace game {

GuiPointerEvent GuiPointerEvent::current(const GuiPointerEvent& previous, glm::vec2& lastMouse) {
    GuiPointerEvent e = previous;
    e.touchCount = engine::Input::touchCount();
    // The input reads from the bottom-left corner; the overlay from the top-left.
    const float height = static_cast<float>(engine::Screen::height());
    // On a screen 720 pixels high, an input y of 700 becomes 20.
    auto gui = [height](glm::vec2 p) { return glm::vec2(p.x, height - p.y); };
    const glm::vec2 mouse = engine::Input::mousePosition();
    if (e.touchCount > 0)
        e.mousePosition = gui(engine::Input::getTouch(0).position);
    else if (mouse != lastMouse)
        e.mousePosition = gui(mouse);
    // Stored even while a finger is down, so that mouse movement during a touch is not taken as
    // new after it lifts.
    lastMouse = mouse;
    return e;
}

} // namespace game

using game::GuiPointerEvent;
DT_REGISTER(GuiPointerEvent, void) {
    DT_FIELDS(c, mousePosition, touchCount);
}
