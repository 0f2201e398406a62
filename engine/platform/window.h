#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context, HiDPI aware, vsync. Its event pump
// (run before every frame) feeds engine::Input, the window focus and minimise to
// OnApplicationFocus / OnApplicationPause, the size to Screen, and sensors and gamepads.
#include "engine/core/event.h"
#include "engine/core/result.h"

#include <string>

union SDL_Event;

namespace engine {

struct WindowOptions {
    int width = 540, height = 960;  // pixels
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;
    // DPI when the system reports none (or always, when `forceDpi`).
    float dpi = 160;
    bool forceDpi = false;
    std::string title = "Purrsuit";
};

class Window {
public:
    // Opens the window and installs the GL backend; a failure says why (no display, no GL).
    static Result<> Open(const WindowOptions& options);
    static bool isOpen();
    static void Close();
    // Platform events into the engine; call before each frame.
    static void PumpEvents();
    static void SetFullscreen(bool on);
    static bool fullscreen();
    // Every SDL event, before the engine sees it (the UI toolkit's backend); a callback sets
    // `consumed` to keep it from the engine.
    static Event<const SDL_Event&, bool&>& sdlEvent();
    // For the UI toolkit's backends.
    static void* sdlWindow();
    static void* glContext();
};

}  // namespace engine
