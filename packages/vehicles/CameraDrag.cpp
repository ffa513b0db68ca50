/*
 * Remembers one finger between calls and returns its movement until it lifts.
 */
#include "packages/vehicles/CameraDrag.h"

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"

namespace packages {

glm::vec2 CameraDrag::update() {
    using engine::TouchPhase;
    if (finger_ >= 0) {
        for (const engine::Touch& t : engine::Input::touches()) {
            if (t.fingerId != finger_) continue;
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) break;
            return t.deltaPosition;
        }
        // Reached when the finger lifted, was cancelled or dropped out of the list; the scan below
        // may pick a new one in the same call.
        finger_ = -1;
    }
    const float half = static_cast<float>(engine::Screen::width()) * 0.5f;
    for (const engine::Touch& t : engine::Input::touches())
        if (t.phase == TouchPhase::Began && t.position.x >= half && !engine::UI::raycast(t.position)) {
            // The call that picks a finger still returns zero; travel counts from the next.
            finger_ = t.fingerId;
            break;
        }
    return glm::vec2(0.0f);
}

} // namespace packages
