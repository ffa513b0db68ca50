/*
 * Opens an SDL window with an OpenGL 3.3 core context and turns SDL's event queue into calls on
 * the engine's input feed. Window::open fills an Impl step by step, and the Impl's destructor
 * undoes whatever was reached, so a failed start and a normal close share one path. After that,
 * pumpEvents drains the queue: ImGui sees an event first if its backend is running, then the small
 * mapping functions turn keys, buttons and sticks into the engine's terms. Pointer positions leave
 * here in drawable pixels with y pointing up.
 */
#include "engine/render/detail/Window.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {
namespace {

// Stick travel below this is the pad's own drift, not the player.
constexpr float kDeadZone = 0.2f;

// The three ranges are mapped by offset, so Key must keep A..Z, Num1..Num9 and F1..F12 consecutive
// and in SDL's order: scancode C is A + 2 and becomes Key::A + 2. Scancodes name a key's place on
// the board, not its letter, so controls stay put on other keyboard layouts.
Key keyFromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
    // SDL numbers 0 after 9, so it cannot join the 1..9 range above.
    case SDL_SCANCODE_0:
        return Key::Num0;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return Key::Enter;
    case SDL_SCANCODE_ESCAPE:
        return Key::Escape;
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_GRAVE:
        return Key::Backquote;
    case SDL_SCANCODE_UP:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
        return Key::Down;
    case SDL_SCANCODE_LEFT:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Key::Right;
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
        return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
        return Key::RightCtrl;
    default:
        return Key::Unknown;
    }
}

// Pad buttons stand in for the keys the desktop controls use.
Key keyFromPadButton(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        return Key::Space;
    case SDL_CONTROLLER_BUTTON_B:
        return Key::C;
    case SDL_CONTROLLER_BUTTON_X:
        return Key::F;
    case SDL_CONTROLLER_BUTTON_Y:
        return Key::E;
    case SDL_CONTROLLER_BUTTON_START:
        return Key::Escape;
    case SDL_CONTROLLER_BUTTON_BACK:
        return Key::Tab;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return Key::LeftShift;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return Key::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Key::Right;
    default:
        return Key::Unknown;
    }
}

// The travel beyond the dead zone is stretched back to 0..1, so the output starts from 0 at its
// edge instead of jumping to 0.2. A raw 19660 is about 0.6 and gives (0.6 - 0.2) / 0.8 = 0.5; the
// sign is put back at the end.
float stick(Sint16 raw) {
    // The raw range is lopsided: -32768 / 32767 falls just below -1, hence the clamp.
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    if (std::abs(v) < kDeadZone) return 0.0f;
    return std::copysign((std::abs(v) - kDeadZone) / (1.0f - kDeadZone), v);
}

// SDL counts middle before right, while the engine's order is left 0, right 1, middle 2. Other
// buttons give -1, which the caller must not pass on.
int mouseButtonIndex(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

} // namespace

// A field is set only once its step in open has succeeded, so the destructor can tell what there
// is to release.
struct Window::Impl {
    bool sdlStarted = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool gui = false;
    // Keyed by instance id, since that is what a removal event carries.
    std::map<SDL_JoystickID, SDL_GameController*> pads;

    // The order matters: the context goes before the window it was made for, and SDL_Quit comes
    // last because the other calls need SDL running.
    ~Impl() {
        if (gui) ImGui_ImplSDL2_Shutdown();
        for (auto& [id, pad] : pads)
            SDL_GameControllerClose(pad);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (sdlStarted) SDL_Quit();
    }

    // Window units to drawable pixels, with the y axis turned to start at the bottom.
    glm::vec2 toPixels(float x, float y) const {
        // On a high-DPI screen the two sizes differ. With an 800 x 600 window and a 1600 x 1200
        // drawable, (100, 50) becomes (200, 1200 - 1 - 100) = (200, 1099). The -1 puts the top row
        // at the last pixel row, 1199, not one past it.
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        // A window reported with no size would divide by zero, so the scale falls back to 1.
        const float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
        const float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
        return {x * sx, static_cast<float>(dh) - 1.0f - y * sy};
    }
    // SDL gives fingers as fractions of the window, so the drawable size alone is enough: ny =
    // 0.25 on a height of 1200 gives 900 from the bottom.
    glm::vec2 fingerToPixels(float nx, float ny) const {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        return {nx * static_cast<float>(dw), (1.0f - ny) * static_cast<float>(dh)};
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because unique_ptr needs the whole type to delete it.
Window::~Window() = default;

std::unique_ptr<Window> Window::open(int width, int height, const std::string& title, std::string* error) {
    auto impl = std::make_unique<Impl>();
    // The SDL error is copied while impl is still alive; its destructor runs afterwards and makes
    // SDL calls that could replace the message.
    auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    // Unless told not to, SDL takes SIGINT and SIGTERM nobody else handles and turns them into the quit
    // of the close button, which exits 0; the signals are the app's, to end the run with their exit code.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) return fail("no display");
    impl->sdlStarted = true;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    impl->window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) return fail("cannot open a window");
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) return fail("no OpenGL 3.3 core context");
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // Swaps wait for the display's refresh. The result is ignored, so a driver that refuses still
    // gets a window.
    SDL_GL_SetSwapInterval(1);
    // Touch screens also send synthetic mouse events; fingers arrive as themselves instead.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The reverse case: the mouse must not show up as a finger as well.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return {w, h};
}

// Can be larger than size() on high-DPI screens; viewports need this one.
glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {w, h};
}

void Window::makeCurrent() {
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
}
void Window::swap() {
    SDL_GL_SwapWindow(impl_->window);
}

// The ImGui context must exist before this. If the backend fails to start, gui stays false and the
// other gui calls do nothing.
void Window::initGui() {
    if (impl_->gui) return;
    impl_->gui = ImGui_ImplSDL2_InitForOpenGL(impl_->window, impl_->context);
}

// Clearing the flag keeps the destructor from shutting the backend down twice. It must run while
// the ImGui context still exists.
void Window::shutdownGui() {
    if (impl_->gui) ImGui_ImplSDL2_Shutdown();
    impl_->gui = false;
}

void Window::guiNewFrame() {
    if (impl_->gui) ImGui_ImplSDL2_NewFrame();
}

void Window::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The return value is not used, so the game also receives events that ImGui has taken an
        // interest in.
        if (impl_->gui) ImGui_ImplSDL2_ProcessEvent(&e);
        switch (e.type) {
        case SDL_QUIT:
            if (Engine::hasCurrent()) Engine::current().requestQuit();
            break;
        // Key releases go to whichever window has the focus, so anything held when it is lost
        // would stay down without releaseAll.
        case SDL_WINDOWEVENT:
            // The size is read back from the window by the render service each frame.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) InputFeed::releaseAll();
            break;
        case SDL_MOUSEMOTION:
            // Mouse events made from touches are dropped here, or one finger would count as both a
            // pointer and a mouse.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                InputFeed::mouseMove(
                    impl_->toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID)
                if (int b = mouseButtonIndex(e.button.button); b >= 0)
                    InputFeed::mouseButton(
                        b, e.type == SDL_MOUSEBUTTONDOWN,
                        impl_->toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
            InputFeed::pointerDown(static_cast<std::int64_t>(e.tfinger.fingerId),
                                   impl_->fingerToPixels(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            InputFeed::pointerMove(static_cast<std::int64_t>(e.tfinger.fingerId),
                                   impl_->fingerToPixels(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            InputFeed::pointerUp(static_cast<std::int64_t>(e.tfinger.fingerId),
                                 impl_->fingerToPixels(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is skipped, so holding a key gives one press and one release.
            if (!e.key.repeat)
                if (Key k = keyFromScancode(e.key.keysym.scancode); k != Key::Unknown)
                    InputFeed::key(k, e.type == SDL_KEYDOWN);
            break;
        // SDL also sends this for pads already connected at the start, so open need not look for
        // them. Here `which` is a device index, while in the removal event it is an instance id;
        // that is why the map key is asked from the opened pad.
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                impl_->pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = impl_->pads.find(e.cdevice.which); it != impl_->pads.end()) {
                SDL_GameControllerClose(it->second);
                impl_->pads.erase(it);
                // A pad that is gone sends no more motion, so a stick or trigger held at that
                // moment would stay applied unless it is set to 0.
                InputFeed::axis("Horizontal", 0.0f);
                InputFeed::axis("Vertical", 0.0f);
                InputFeed::axis("TriggerRight", 0.0f);
                InputFeed::axis("TriggerLeft", 0.0f);
            }
            break;
        // Only the stick goes through the dead zone; triggers are just divided by their full
        // range. A stick pushed fully forwards reads -32768, stick() makes it -1, and "Vertical"
        // becomes 1.
        case SDL_CONTROLLERAXISMOTION:
            // SDL's stick y grows downwards; the game's "Vertical" is positive forwards.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                InputFeed::axis("Horizontal", stick(e.caxis.value));
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                InputFeed::axis("Vertical", -stick(e.caxis.value));
            // The triggers are the pedals at the wheel, 0 released to 1 pressed home.
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                InputFeed::axis("TriggerRight", static_cast<float>(e.caxis.value) / 32767.0f);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
                InputFeed::axis("TriggerLeft", static_cast<float>(e.caxis.value) / 32767.0f);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Key k = keyFromPadButton(e.cbutton.button); k != Key::Unknown)
                InputFeed::key(k, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
        }
    }
}

} // namespace engine
