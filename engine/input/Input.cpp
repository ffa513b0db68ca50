/*
 * Collects raw pointer, mouse, key and axis events and turns them into one steady picture of input
 * per frame. InputFeed calls append to a locked queue, and applyQueued takes that queue, ages last
 * frame's touches, clears the down and up edges, replays the events in order and rebuilds the
 * sorted touch list that the getters read. The lock covers the queue alone, so applyQueued, the
 * getters and publishAxis must share one thread. publishAxis skips the queue and writes its map
 * directly, which lets getAxis see the value in the same frame.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/input/InputService.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <variant>
#include <vector>

namespace engine {
namespace {

// The lowest 64-bit value serves as the mouse's pointer id. A feeder that used it for a finger
// would have that finger merged with the left button, since pointers are matched by source.
constexpr std::int64_t kMouseSource = std::numeric_limits<std::int64_t>::min();
constexpr int kButtons = 3;

// For Cancel the position carries no meaning: apply keeps the last known one.
struct PointerEvent {
    enum Kind { Down, Move, Up, Cancel } kind;
    std::int64_t source;
    glm::vec2 position;
};
struct ButtonEvent {
    int button;
    bool down;
    glm::vec2 position;
};
struct MoveEvent {
    glm::vec2 position;
};
struct KeyEvent {
    Key key;
    bool down;
};
struct AxisEvent {
    std::string name;
    float value;
};
struct ReleaseEvent {};
using Event = std::variant<PointerEvent, ButtonEvent, MoveEvent, KeyEvent, AxisEvent, ReleaseEvent>;

// One finger followed across frames: source is the feeder's id, while touch.fingerId is the small
// number that readers get.
struct Pointer {
    std::int64_t source;
    Touch touch;
    // Where the touch stood when this frame began; deltaPosition and the choice between Moved and
    // Stationary are measured from it.
    glm::vec2 lastFramePosition;
    bool liftPending = false; // went up in the frame it went down: it ends next frame, so no tap is lost
};

struct State {
    std::mutex queueLock; // the window may feed from its event thread
    std::vector<Event> queue;

    // Holds ended and cancelled pointers too, until the next applyQueued drops them.
    std::vector<Pointer> pointers;
    // Copies of the pointers' touches, rebuilt each frame. Input::touches returns a view of this
    // vector, so the view must not be kept past the next applyQueued.
    std::vector<Touch> touches;
    glm::vec2 mouse{0.0f};
    // The Down and Up arrays are edges that last one frame; a button pressed and released within a
    // single frame sets both while button ends up false.
    std::array<bool, kButtons> button{}, buttonDown{}, buttonUp{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> key{}, keyDown{}, keyUp{};
    // std::less<> allows lookup by string_view without building a string. A value of 0 is stored
    // as no entry.
    std::map<std::string, float, std::less<>> axes;
    std::map<std::string, float, std::less<>> published; // by on-screen controls, outside the queue
};

// Never destroyed: an engine that is itself torn down at exit (kept in a static by a tool or a test
// driver) still lets its controls publish their last values on the way out, after statics made later
// than the engine's holder are gone.
State& state() {
    static State* s = new State;
    return *s;
}

// The inner scope drops the lock before the service is requested, so the engine is not called with
// the queue locked. Without a current engine the event simply waits in the queue.
void enqueue(Event e) {
    {
        State& s = state();
        std::lock_guard lock(s.queueLock);
        s.queue.push_back(std::move(e));
    }
    if (Engine::hasCurrent()) Engine::current().ensureService<InputService>();
}

constexpr std::size_t index(Key k) {
    return static_cast<std::size_t>(k);
}

// Pointers that ended this frame still occupy their ids, so a new touch cannot take over an id
// that readers are seeing end. With 0 and 2 in use it returns 1.
int lowestFreeFinger(const State& s) {
    for (int id = 0;; ++id)
        if (std::none_of(s.pointers.begin(), s.pointers.end(),
                         [&](const Pointer& p) { return p.touch.fingerId == id; }))
            return id;
}

// Skips finished pointers, so a source that lifts and presses again gets a fresh pointer. The
// result points into the vector and goes stale at the next push_back or erase.
Pointer* findPointer(State& s, std::int64_t source) {
    for (auto& p : s.pointers)
        if (p.source == source && p.touch.phase != TouchPhase::Ended && p.touch.phase != TouchPhase::Canceled)
            return &p;
    return nullptr;
}

// Moves change just the position here; applyQueued decides on Moved once all events are in, so
// several moves in a frame count as one.
void apply(State& s, const PointerEvent& e) {
    Pointer* p = findPointer(s, e.source);
    switch (e.kind) {
    case PointerEvent::Down:
        if (p) return; // a repeated down of a held pointer
        s.pointers.push_back(
            {e.source, Touch{lowestFreeFinger(s), TouchPhase::Began, e.position, {}}, e.position});
        break;
    case PointerEvent::Move:
        if (p) p->touch.position = e.position;
        break;
    case PointerEvent::Up:
    case PointerEvent::Cancel:
        if (!p) return;
        if (e.kind == PointerEvent::Up) p->touch.position = e.position;
        // A touch still in Began has not been seen by any reader yet. It keeps that phase for this
        // frame, and applyQueued turns it into Ended in the next.
        if (p->touch.phase == TouchPhase::Began)
            p->liftPending = true;
        else
            p->touch.phase = e.kind == PointerEvent::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        break;
    }
}

// Held keys and buttons report an up edge in this frame, as if the player had let go. Events
// queued after the release apply to the emptied state, so a key pressed right after it counts as
// newly down.
void releaseEverything(State& s) {
    for (std::size_t k = 0; k < s.key.size(); ++k)
        if (s.key[k]) s.keyUp[k] = true;
    s.key.fill(false);
    for (int b = 0; b < kButtons; ++b)
        if (s.button[b]) s.buttonUp[b] = true;
    s.button.fill(false);
    for (auto& p : s.pointers)
        p.touch.phase = TouchPhase::Canceled;
    s.axes.clear();
    // Their controls publish them again from this frame's (now released) input.
    s.published.clear();
}

} // namespace

// Compares in lower case, so "F1" and "f1" both give Key::F1. The scan starts at 1 because a
// failed search returns Unknown anyway.
Key keyFromName(std::string_view name) {
    std::string lower(name);
    // tolower needs a non-negative argument, hence the unsigned char parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
        if (keyName(static_cast<Key>(k)) == lower) return static_cast<Key>(k);
    return Key::Unknown;
}

// The table is built once, on first use. A key added to the enum needs an entry here: without one
// its name is empty and keyFromName would match it to an empty string.
std::string_view keyName(Key key) {
    static const std::array<std::string_view, index(Key::Count)> names = [] {
        std::array<std::string_view, index(Key::Count)> n{};
        static const char* letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                        "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
        static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        static const char* fkeys[] = {"f1", "f2", "f3", "f4",  "f5",  "f6",
                                      "f7", "f8", "f9", "f10", "f11", "f12"};
        n[index(Key::Unknown)] = "unknown";
        // These loops count up from the first key of a group, so letters, digits and function keys
        // must each stay consecutive in the enum.
        for (int i = 0; i < 26; ++i)
            n[index(Key::A) + i] = letters[i];
        for (int i = 0; i < 10; ++i)
            n[index(Key::Num0) + i] = digits[i];
        for (int i = 0; i < 12; ++i)
            n[index(Key::F1) + i] = fkeys[i];
        n[index(Key::Space)] = "space";
        n[index(Key::Enter)] = "enter";
        n[index(Key::Escape)] = "escape";
        n[index(Key::Tab)] = "tab";
        n[index(Key::Backspace)] = "backspace";
        n[index(Key::Backquote)] = "backquote";
        n[index(Key::Up)] = "up";
        n[index(Key::Down)] = "down";
        n[index(Key::Left)] = "left";
        n[index(Key::Right)] = "right";
        n[index(Key::LeftShift)] = "left shift";
        n[index(Key::RightShift)] = "right shift";
        n[index(Key::LeftCtrl)] = "left ctrl";
        n[index(Key::RightCtrl)] = "right ctrl";
        return n;
    }();
    // Values outside the enum read as "unknown" instead of indexing past the table.
    return key >= Key::Unknown && key < Key::Count ? names[index(key)] : names[0];
}

std::span<const Touch> Input::touches() {
    return state().touches;
}
int Input::touchCount() {
    return static_cast<int>(state().touches.size());
}
// Takes a place in the list, not a finger id: with fingers 1 and 3 down, getTouch(1) is finger 3.
// A bad index throws std::out_of_range, negative ones included, since they become huge when cast.
const Touch& Input::getTouch(int i) {
    return state().touches.at(static_cast<std::size_t>(i));
}

glm::vec2 Input::mousePosition() {
    return state().mouse;
}
// Button numbers outside 0..2 read as not pressed.
bool Input::getMouseButton(int b) {
    return b >= 0 && b < kButtons && state().button[b];
}
bool Input::getMouseButtonDown(int b) {
    return b >= 0 && b < kButtons && state().buttonDown[b];
}
bool Input::getMouseButtonUp(int b) {
    return b >= 0 && b < kButtons && state().buttonUp[b];
}

// Key::Unknown and values outside the enum read as not held, which also guards the array index.
bool Input::getKey(Key k) {
    return k > Key::Unknown && k < Key::Count && state().key[index(k)];
}
bool Input::getKeyDown(Key k) {
    return k > Key::Unknown && k < Key::Count && state().keyDown[index(k)];
}
bool Input::getKeyUp(Key k) {
    return k > Key::Unknown && k < Key::Count && state().keyUp[index(k)];
}

// The strongest source by size wins and nothing is added across sources. With no key held, a pad
// at 0.4 and a published -0.7 give -0.7. Axis names are case-sensitive, and one nobody has set
// reads 0.
float Input::getAxis(std::string_view name) {
    const State& s = state();
    float keys = 0.0f;
    auto held = [&](Key k) { return s.key[index(k)] ? 1.0f : 0.0f; };
    // Opposite keys cancel out. D and Right together make 2, which the final clamp brings back to
    // 1.
    if (name == "Horizontal")
        keys = held(Key::D) + held(Key::Right) - held(Key::A) - held(Key::Left);
    else if (name == "Vertical")
        keys = held(Key::W) + held(Key::Up) - held(Key::S) - held(Key::Down);
    float pad = 0.0f;
    if (auto it = s.axes.find(name); it != s.axes.end()) pad = it->second;
    // Keys win over a resting stick; a stick pushed further than the keys wins over them.
    float v = std::abs(pad) > std::abs(keys) ? pad : keys;
    // The comparison is strict, so on a tie the keys or pad keep their value.
    if (auto it = s.published.find(name); it != s.published.end() && std::abs(it->second) > std::abs(v))
        v = it->second;
    return std::clamp(v, -1.0f, 1.0f);
}

void InputFeed::pointerDown(std::int64_t source, glm::vec2 p) {
    enqueue(PointerEvent{PointerEvent::Down, source, p});
}
void InputFeed::pointerMove(std::int64_t source, glm::vec2 p) {
    enqueue(PointerEvent{PointerEvent::Move, source, p});
}
void InputFeed::pointerUp(std::int64_t source, glm::vec2 p) {
    enqueue(PointerEvent{PointerEvent::Up, source, p});
}
void InputFeed::pointerCancel(std::int64_t source) {
    enqueue(PointerEvent{PointerEvent::Cancel, source, {}});
}
void InputFeed::mouseButton(int button, bool down, glm::vec2 p) {
    enqueue(ButtonEvent{button, down, p});
}
void InputFeed::mouseMove(glm::vec2 p) {
    enqueue(MoveEvent{p});
}
void InputFeed::key(Key k, bool down) {
    enqueue(KeyEvent{k, down});
}
void InputFeed::axis(std::string name, float value) {
    enqueue(AxisEvent{std::move(name), value});
}
// Looks up by string_view first, so a control that publishes every frame builds a string just for
// a new entry.
void InputFeed::publishAxis(std::string_view name, float value) {
    State& s = state();
    if (value == 0.0f) {
        if (auto it = s.published.find(name); it != s.published.end()) s.published.erase(it);
    } else if (auto it = s.published.find(name); it != s.published.end()) {
        it->second = std::clamp(value, -1.0f, 1.0f);
    } else {
        s.published.emplace(std::string(name), std::clamp(value, -1.0f, 1.0f));
    }
}
void InputFeed::releaseAll() {
    enqueue(ReleaseEvent{});
}
void InputFeed::attach() {
    if (Engine::hasCurrent()) Engine::current().ensureService<InputService>();
}

// The order matters: old touches must leave and the edges must clear before the events are
// replayed, and the touch list is built last from the result.
void InputFeed::applyQueued() {
    State& s = state();
    std::vector<Event> events;
    {
        // Swapping keeps the lock short. Events fed while this batch is applied wait for the next
        // frame.
        std::lock_guard lock(s.queueLock);
        events.swap(s.queue);
    }

    // Last frame's ended touches leave; the rest start this frame as stationary.
    std::erase_if(s.pointers, [](const Pointer& p) {
        return p.touch.phase == TouchPhase::Ended || p.touch.phase == TouchPhase::Canceled;
    });
    // Sets the baseline before any event moves a pointer. A touch that began and lifted last frame
    // becomes Ended here and is erased one frame later.
    for (auto& p : s.pointers) {
        p.lastFramePosition = p.touch.position;
        if (p.liftPending) {
            p.touch.phase = TouchPhase::Ended;
            p.liftPending = false;
        } else {
            p.touch.phase = TouchPhase::Stationary;
        }
    }
    s.buttonDown.fill(false);
    s.buttonUp.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);

    for (const Event& ev : events) {
        if (auto* e = std::get_if<PointerEvent>(&ev)) {
            apply(s, *e);
        } else if (auto* e = std::get_if<ButtonEvent>(&ev)) {
            if (e->button < 0 || e->button >= kButtons) continue;
            s.mouse = e->position;
            // An edge is set when the held state really changes, so a repeated down leaves no
            // second edge. KeyEvent below works the same way, which swallows keyboard auto-repeat.
            if (e->down && !s.button[e->button]) s.buttonDown[e->button] = true;
            if (!e->down && s.button[e->button]) s.buttonUp[e->button] = true;
            s.button[e->button] = e->down;
            // The left button is a finger too, so everything written for touch works with a mouse.
            if (e->button == 0)
                apply(s, PointerEvent{e->down ? PointerEvent::Down : PointerEvent::Up, kMouseSource,
                                      e->position});
        } else if (auto* e = std::get_if<MoveEvent>(&ev)) {
            // With the left button up there is no mouse pointer, so apply ignores the move and the
            // mouse position alone changes.
            s.mouse = e->position;
            apply(s, PointerEvent{PointerEvent::Move, kMouseSource, e->position});
        } else if (auto* e = std::get_if<KeyEvent>(&ev)) {
            if (e->key <= Key::Unknown || e->key >= Key::Count) continue;
            const std::size_t k = index(e->key);
            if (e->down && !s.key[k]) s.keyDown[k] = true;
            if (!e->down && s.key[k]) s.keyUp[k] = true;
            s.key[k] = e->down;
        } else if (auto* e = std::get_if<AxisEvent>(&ev)) {
            if (e->value == 0.0f)
                s.axes.erase(e->name);
            else
                s.axes[e->name] = std::clamp(e->value, -1.0f, 1.0f);
        } else if (std::holds_alternative<ReleaseEvent>(ev)) {
            releaseEverything(s);
        }
    }

    s.touches.clear();
    for (auto& p : s.pointers) {
        // Began, Ended and Canceled keep their phase even if the finger moved. One that moved away
        // and back within the frame stays Stationary.
        if (p.touch.phase == TouchPhase::Stationary && p.touch.position != p.lastFramePosition)
            p.touch.phase = TouchPhase::Moved;
        // Covers the whole frame: moves from x 100 to 110 and then 130 give a delta of 30.
        p.touch.deltaPosition =
            p.touch.phase == TouchPhase::Began ? glm::vec2(0.0f) : p.touch.position - p.lastFramePosition;
        s.touches.push_back(p.touch);
    }
    // Reused ids are appended at the end of pointers, so the copies are sorted to keep the list in
    // finger order.
    std::sort(s.touches.begin(), s.touches.end(),
              [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
}

} // namespace engine

using engine::Input;
// Each read goes through the getters, so horizontal and vertical include keys, pad and published
// controls.
DT_REGISTER(Input, void) {
    c.staticProperty("touchCount", [] { return Input::touchCount(); });
    c.staticProperty("mousePosition", [] { return Input::mousePosition(); });
    c.staticProperty("horizontal", [] { return Input::getAxis("Horizontal"); });
    c.staticProperty("vertical", [] { return Input::getAxis("Vertical"); });
}
