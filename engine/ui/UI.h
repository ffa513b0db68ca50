#pragma once
// What game code asks of the user interface as a whole: whether a finger is on a widget (camera drags
// ignore those) and which widget lies under a screen point.
#include <glm/vec2.hpp>

namespace engine {

class Graphic;

class UI {
public:
    // Whether the touch with this finger id lies over a touch-target widget now; -1 asks about the
    // mouse pointer. False when no such touch is down.
    static bool isPointerOverUI(int fingerId = -1);
    // The top-most touch-target widget under a point in screen pixels (origin bottom-left), or nullptr.
    static Graphic* raycast(glm::vec2 screenPoint);
};

} // namespace engine
