#pragma once
// What the player's fingers, mouse, keys and pads did, as the game reads it during a frame. The window
// (or a test) feeds raw events at any time; they take effect at step 1 of the next frame, so every
// reader of one frame sees the same state.
#include <glm/vec2.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};      // screen pixels, origin bottom-left
    glm::vec2 deltaPosition{0.0f}; // since the previous frame
};

enum class Key {
    Unknown,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Space,
    Enter,
    Escape,
    Tab,
    Backspace,
    Backquote,
    Up,
    Down,
    Left,
    Right,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// "a", "space", "left", "f1" ...; Key::Unknown when the name is not a key.
Key keyFromName(std::string_view name);
std::string_view keyName(Key key);

class Input {
public:
    // Touches of this frame, the held left mouse button included. Finger ids are small and reused, the
    // lowest free one first, as on a phone.
    static std::span<const Touch> touches();
    static int touchCount();
    static const Touch& getTouch(int index);

    static glm::vec2 mousePosition();
    static bool getMouseButton(int button);     // 0 left, 1 right, 2 middle
    static bool getMouseButtonDown(int button); // went down this frame
    static bool getMouseButtonUp(int button);

    static bool getKey(Key key);
    static bool getKeyDown(Key key);
    static bool getKeyUp(Key key);

    // Named axes in -1..1: "Horizontal" (A/D, arrows, pad stick) and "Vertical" (W/S, arrows, pad stick),
    // plus any axis set by name (a pad's triggers, a test) or published by an on-screen control.
    static float getAxis(std::string_view name);
};

// The writing side, used by the window and by tests. Calls queue; the next frame applies them.
// Pointers are named by their source's own id (an SDL finger, say); the mouse's left button is a pointer
// of its own.
class InputFeed {
public:
    static void pointerDown(std::int64_t source, glm::vec2 position);
    static void pointerMove(std::int64_t source, glm::vec2 position);
    static void pointerUp(std::int64_t source, glm::vec2 position);
    static void pointerCancel(std::int64_t source);
    static void mouseButton(int button, bool down, glm::vec2 position);
    static void mouseMove(glm::vec2 position);
    static void key(Key key, bool down);
    static void axis(std::string name, float value); // a pad stick or trigger; 0 releases it
    // An axis an on-screen control works out itself (a joystick's "HorizontalJoystick"), read by
    // getAxis at once rather than next frame: the control already works on this frame's touches. It
    // holds until published again; 0 withdraws it.
    static void publishAxis(std::string_view name, float value);
    // Forgets every held key, finger and axis (focus lost, a test starting afresh).
    static void releaseAll();
    // Applies what was queued; the engine's input service calls this at step 1.
    static void applyQueued();
    // Adds the engine's input service now if nothing has been fed yet. A service that reads input at
    // step 1 calls this before it adds itself, so that it runs after the queued input is applied.
    static void attach();
};

} // namespace engine
