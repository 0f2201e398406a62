/*
 * Owns the SDL window and its OpenGL context, and turns SDL events into engine input, focus, pause
 * and screen-size calls. One file-level State is shared by the static Window methods and the local
 * helpers. Open brings up the video subsystem, window, context and render backend in that order,
 * and Close takes them down. Each PumpEvents first applies the cursor and text-input wishes, then
 * drains SDL's queue: sdlEvent listeners see an event first, handle translates it unless it was
 * consumed, and types it has no case for go on to SdlDevices. Pointer and touch positions are in
 * drawable pixels, y up.
 */
#include "engine/platform/window.h"

#include "engine/host/application.h"
#include "engine/core/engine.h"
#include "engine/input/cursor.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/render/gl/pin_libraries.h"
#include "engine/platform/pinch_emulator.h"
#include "engine/platform/sdl_devices.h"
#include "engine/platform/sdl_keys.h"
#include "engine/render/gl/gl_backend.h"

#include <SDL.h>
#include <fmt/format.h>

#include <map>
#include <string_view>
#include <vector>

namespace engine {
namespace {
// Lets the GL backend present to the window; framebuffer 0 is OpenGL's own default framebuffer.
// The window pointer is borrowed, so Window::Close drops the backend before it destroys the
// window.
class SdlSurface : public GlSurface {
public:
    explicit SdlSurface(SDL_Window* w) : window_(w) {}
    unsigned framebuffer() override { return 0; }
    void swap() override { SDL_GL_SwapWindow(window_); }
    std::string name() const override { return fmt::format("SDL {} window", SDL_GetCurrentVideoDriver()); }

private:
    SDL_Window* window_;
};

struct State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullscreen = false;
    bool focused = true, minimized = false;
    float pointScale = 1;  // drawable pixels per window point
    Vector2 pointer{0, 0};  // input pixels; moves on in relative mode
    bool cursorVisible = true;
    CursorLockMode lock = CursorLockMode::None;
    PinchEmulator pinch;
    // SDL's finger id to the small id the engine sees; an entry lasts from finger down to finger
    // up.
    std::map<SDL_FingerID, int> fingers;
    Event<const SDL_Event&, bool&> sdlEvent{"sdlEvent"};
    SdlDevices devices;
    int pumps = 0;  // event pumps since the window opened
};
State st;

// With a 1080 pixel wide drawable on a 540 point wide window, pointScale becomes 2. A zero
// drawable size leaves both the scale and Screen as they were, so later divisions by the screen
// size never meet that zero.
void updateScreenSize() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(st.window, &pw, &ph);
    SDL_GetWindowSize(st.window, &ww, &wh);
    if (pw <= 0 || ph <= 0) return;  // minimised
    st.pointScale = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    if (pw != Screen::width() || ph != Screen::height()) Screen::SetSize(pw, ph);
}

// Window points, y down, to input pixels, y up: at scale 2 on a 1920 pixel high screen, y = 100
// becomes 1920 - 200 = 1720.
Vector2 toInput(float x, float y) { return {x * st.pointScale, static_cast<float>(Screen::height()) - y * st.pointScale}; }

// Other buttons give -1, which makes the caller drop the event.
int engineButton(Uint8 sdl) {
    switch (sdl) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// Hands out the lowest id not in use: with 0 and 2 held, the loop finds 0 taken, tries 1 and stops
// there. Without `create` an unknown finger gives -1, so a move or lift whose finger down was
// never handled is ignored.
int fingerId(SDL_FingerID f, bool create) {
    if (auto it = st.fingers.find(f); it != st.fingers.end()) return it->second;
    if (!create) return -1;
    int id = 0;
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (auto& [k, v] : st.fingers) taken |= v == id;
        if (!taken) break;
    }
    st.fingers[f] = id;
    return id;
}

// Repeated reports of the same state stop here, so the application hears of real changes only.
void setFocus(bool focused) {
    if (focused == st.focused) return;
    st.focused = focused;
    Application::setFocused(focused);
    Engine::Get().SendApplicationFocus(focused);
}

void setMinimized(bool minimized) {
    if (minimized == st.minimized) return;
    st.minimized = minimized;
    Engine::Get().SendApplicationPause(minimized);
}

// Compares what the game asked for with what was last applied, and calls SDL only on a difference.
// Locked turns on relative mouse mode and Confined grabs the window; going to either one releases
// the other.
void applyCursor() {
    if (Cursor::visible() != st.cursorVisible) {
        st.cursorVisible = Cursor::visible();
        SDL_ShowCursor(st.cursorVisible ? SDL_ENABLE : SDL_DISABLE);
    }
    if (Cursor::lockState() != st.lock) {
        st.lock = Cursor::lockState();
        SDL_SetRelativeMouseMode(st.lock == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowGrab(st.window, st.lock == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
    }
}

void handle(const SDL_Event& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case SDL_QUIT: Application::Quit(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: setFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: setFocus(false); break;
                case SDL_WINDOWEVENT_MINIMIZED: setMinimized(true); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: setMinimized(false); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: updateScreenSize(); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Held keys repeat in SDL; only the first press counts, which also keeps a held F11
            // from flipping fullscreen back and forth.
            if (e.key.repeat) break;
            bool down = e.type == SDL_KEYDOWN;
            SDL_Keycode k = e.key.keysym.sym;
            // The shortcut does not swallow the key: F11 or Return still goes through the mapping
            // below.
            if (down && (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) Window::SetFullscreen(!st.fullscreen);
            KeyCode key = KeyFromSdl(k);
            if (key != KeyCode::None) Input::Enqueue({down ? T::KeyDown : T::KeyUp, 0, {}, key});
            break;
        }
        // Characters as the keyboard layout and input method compose them, in UTF-8.
        case SDL_TEXTINPUT: Input::EnqueueText(e.text.text); break;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // Relative mode reports movement rather than a position, so the steps are summed, with
            // y negated because SDL's runs down. The sum is not clamped and may leave the window.
            if (st.lock == CursorLockMode::Locked)
                st.pointer += Vector2{static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)} * st.pointScale;
            else st.pointer = toInput(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            Input::Enqueue({T::MouseMove, 0, st.pointer});
            st.pinch.Move(st.pointer);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = engineButton(e.button.button);
            if (b < 0) break;
            // While locked, the summed pointer stays in force, so a click does not make it jump to
            // the event's own position.
            if (st.lock != CursorLockMode::Locked) st.pointer = toInput(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Input::Enqueue({down ? T::MouseDown : T::MouseUp, b, st.pointer});
            // The right button feeds the pinch emulator in addition to the ordinary mouse event
            // above.
            if (b == 1) {
                if (down) st.pinch.RightDown(st.pointer);
                else st.pinch.RightUp();
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float dy = e.wheel.preciseY, dx = e.wheel.preciseX;
            // A flipped wheel reports both axes with the opposite sign; negating them gives one
            // direction on all systems.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                dx = -dx;
                dy = -dy;
            }
            // Ctrl with the wheel becomes a pinch at the pointer, and then no Wheel event is sent.
            if (SDL_GetModState() & KMOD_CTRL) st.pinch.Wheel(dy, st.pointer);
            else Input::Enqueue({T::Wheel, 0, st.pointer, KeyCode::None, {dx, dy}});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only a finger down may create an id; see fingerId.
            int id = fingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            // SDL gives touches as fractions of the window from the top left, so no pointScale is
            // needed: y = 0.25 on 1920 pixels becomes 0.75 * 1920 = 1440.
            Vector2 p{e.tfinger.x * static_cast<float>(Screen::width()), (1 - e.tfinger.y) * static_cast<float>(Screen::height())};
            T type = e.type == SDL_FINGERDOWN ? T::TouchDown : e.type == SDL_FINGERMOTION ? T::TouchMove : T::TouchUp;
            Input::Enqueue({type, id, p});
            // Freed only after the TouchUp has been queued with this id; the next finger down may
            // take it again.
            if (e.type == SDL_FINGERUP) st.fingers.erase(e.tfinger.fingerId);
            break;
        }
        default: st.devices.Handle(e); break;
    }
}
}  // namespace

Result<> Window::Open(const WindowOptions& o) {
    // Opening an open window succeeds and ignores the new options.
    if (st.window) return {};
    // Touches stay touches and the mouse stays the mouse: the input core makes finger 0 itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL 2 holds the screensaver off by default; this lets it run.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SDL counts these initialisations, so every failure below has to undo this one, either
    // directly or through Close.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return Result<>::Fail(fmt::format("no display ({})", SDL_GetError()));
    }
    // Without a display SDL may fall back to a window nobody sees; that is the headless case,
    // unless the player asked for such a driver by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
    if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return Result<>::Fail(fmt::format("no display (only SDL's {} video driver)", driver));
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // x-ray outlines
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    st.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!st.window) {
        // The message is built before the clean-up, since later SDL calls may overwrite
        // SDL_GetError's text.
        auto failed = Result<>::Fail(fmt::format("cannot open a window ({})", SDL_GetError()));
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return failed;
    }
    st.context = SDL_GL_CreateContext(st.window);
    if (!st.context) {
        auto failed = Result<>::Fail(fmt::format("no OpenGL 3.3 core context ({})", SDL_GetError()));
        // Close copes with a half-open window: with no context it skips the backend and the
        // context and still destroys the window.
        Close();
        return failed;
    }
    SDL_GL_MakeCurrent(st.window, st.context);
    PinLoadedLibraries();
    // The swap interval applies to the current context, so this has to follow SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    st.fullscreen = o.fullscreen;
    updateScreenSize();
    float ddpi = 0;
    bool systemDpi = SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(st.window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0;
    // The system's figure wins unless forceDpi is set; a failed query or a zero falls back to the
    // option.
    Screen::SetDpi(systemDpi && !o.forceDpi ? ddpi : o.dpi);
    auto backend = CreateGlBackend(std::make_unique<SdlSurface>(st.window));
    if (!backend) {
        Close();
        return Result<>::Fail("OpenGL set-up failed: " + backend.message());
    }
    // Logged before the install, because the move below gives the backend away.
    Log::Statusf("Window {}x{} pixels, {} dpi, {}", Screen::width(), Screen::height(), Screen::dpi(), (*backend)->description());
    RenderBackend::Install(std::move(*backend));
    // Counting starts afresh so that a reopened window again opens its devices on the second pump.
    st.pumps = 0;
    st.focused = true;
    st.minimized = false;
    return {};
}

bool Window::isOpen() { return st.window != nullptr; }

// Does nothing when no window is open. The order is the reverse of opening: backend, devices,
// context, window, and the subsystem last, since each needs the ones after it.
void Window::Close() {
    if (!st.window) return;
    // The GL backend goes while its context is current.
    if (st.context) RenderBackend::Install(nullptr);
    st.devices.Close();
    if (st.context) SDL_GL_DeleteContext(st.context);
    SDL_DestroyWindow(st.window);
    st.window = nullptr;
    st.context = nullptr;
    st.fingers.clear();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::PumpEvents() {
    if (!st.window) return;
    // Gamepads and motion sensors open once the first frame is out (a device scan); the pads
    // already plugged in arrive as device-added events of this same pump.
    if (++st.pumps == 2) st.devices.Open();
    // Runs before polling, so a lock the game has just asked for is already in st.lock when this
    // pump's mouse events are handled.
    applyCursor();
    // Text events (and an input method's window) only while something wants typed text.
    if (bool typing = Input::textWanted(); typing != static_cast<bool>(SDL_IsTextInputActive())) {
        if (typing) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        bool consumed = false;
        st.sdlEvent.Raise(e, consumed);
        // A consumed event reaches neither Input nor the window's own handling, so a listener that
        // consumes a resize or quit event hides that too.
        if (!consumed) handle(e);
    }
    // The emulator's touches are collected after the queue is empty, so they follow this pump's
    // real events and reflect its latest pointer position.
    st.pinch.Tick();
    for (auto& ev : st.pinch.Take()) Input::Enqueue(ev);
}

void Window::SetFullscreen(bool on) {
    if (!st.window || on == st.fullscreen) return;
    // The flag changes only when SDL succeeds, so after a failure the same request can be tried
    // again.
    if (SDL_SetWindowFullscreen(st.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) st.fullscreen = on;
    // Brings Screen up to date at once instead of waiting for the size event.
    updateScreenSize();
}

bool Window::fullscreen() { return st.fullscreen; }

// Close leaves this event alone, so subscriptions outlive a window and serve the next one.
Event<const SDL_Event&, bool&>& Window::sdlEvent() { return st.sdlEvent; }

void* Window::sdlWindow() { return st.window; }
void* Window::glContext() { return st.context; }

}  // namespace engine
