#pragma once
// A finger that turns a camera: a touch that begins on the right half of the screen, on no control
// (the joystick, the buttons), as on a phone. Followed until it lifts, whatever it crosses meanwhile.
#include <glm/vec2.hpp>

namespace packages {

class CameraDrag {
public:
    // This frame's travel of the dragging finger in screen pixels (x to the right, y up), zero while
    // none drags. Call once a frame.
    glm::vec2 update();
    bool held() const { return finger_ >= 0; }
    void release() { finger_ = -1; }

private:
    int finger_ = -1;
};

} // namespace packages
