// Typing through the window: SDL's text events reach the focused text field unless a callback
// on the window's events consumes them first, and SDL's text input runs only while a field has
// the focus. Needs a display (the test runs it under xvfb-run); exits 3 without one, 1 with what
// went wrong.
#include "engine/app/engine_systems.h"
#include "engine/app/runtime.h"
#include "engine/audio/audio_system.h"
#include "engine/log/log.h"
#include "engine/platform/window.h"
#include "engine/render/render_backend.h"
#include "engine/ui/ui.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
bool pushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(engine::Window::sdlWindow()));
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return SDL_PushEvent(&e) == 1;
}

void frame() {
    engine::Window::PumpEvents();
    engine::Runtime::Frame();
}

int failures = 0;
void check(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "%s\n", what.c_str());
    ++failures;
}
}  // namespace

int main() {
    engine::Log::SetEcho(false);
    engine::InstallEngineSystems();
    engine::RuntimeOptions options;
    options.manualClock = true;
    options.startEpoch = 1767225600;
    options.timeZone = "UTC";
    engine::Runtime::Boot(options);
    engine::WindowOptions wo;
    wo.vsync = false;
    if (auto opened = engine::Window::Open(wo); !opened) {
        std::fprintf(stderr, "no window: %s\n", opened.message().c_str());
        return 3;
    }
    // As the game runs a window. (In sanitizer builds a window without the audio device open trips
    // LeakSanitizer's thread-local-storage scan at exit.)
    engine::AudioSystem::OpenDevice();
    auto* root = engine::UI::CreateRoot("Root");
    auto* field = engine::UI::Create<engine::TextInput>("Name", root->transform(), {300, 50});
    field->characterLimit = 6;
    frame();
    check(!SDL_IsTextInputActive(), "text input is on while no field has the focus");

    field->Focus();
    frame();
    check(SDL_IsTextInputActive(), "text input is off while a field has the focus");
    {
        // A callback on the window's events that consumes text keeps it from the field.
        int seen = 0;
        engine::Subscription consume = engine::Window::sdlEvent().Subscribe([&](const SDL_Event& e, bool& consumed) {
            if (e.type != SDL_TEXTINPUT) return;
            ++seen;
            consumed = true;
        });
        check(pushText("ab"), "SDL refused the text event");
        frame();
        check(seen == 1, "the window's event callback saw " + std::to_string(seen) + " text events, not 1");
        check(field->text().empty(), "consumed text reached the field: '" + field->text() + "'");
    }
    check(pushText("Zoë") && pushText(" ok!"), "SDL refused the text events");
    frame();
    check(field->text() == "Zoë ok", "typed text reads '" + field->text() + "', not 'Zoë ok'");

    field->Blur();
    frame();
    check(!SDL_IsTextInputActive(), "text input stays on after the field lost the focus");
    pushText("x");
    frame();
    check(field->text() == "Zoë ok", "text typed without focus reached the field: '" + field->text() + "'");

    engine::Runtime::Shutdown();
    engine::AudioSystem::CloseDevice();
    engine::Window::Close();
    engine::RenderBackend::Install(nullptr);
    return failures == 0 ? 0 : 1;
}
