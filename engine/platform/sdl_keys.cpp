/*
 * Maps an SDL key code to the engine's KeyCode, by arithmetic for the runs of letters, digits and
 * function keys and by a switch for the rest. Left and right modifiers stay apart, while keypad
 * Enter, plus and minus join their main-block twins. A key without a counterpart, keypad digits
 * included, gives KeyCode::None.
 */
#include "engine/platform/sdl_keys.h"

namespace engine {

KeyCode KeyFromSdl(SDL_Keycode k) {
    // Relies on KeyCode listing A to Z, Alpha0 to Alpha9 and F1 to F12 unbroken and in SDL's
    // order: SDLK_c is 2 past SDLK_a, so it becomes A + 2.
    auto offset = [](KeyCode first, int n) { return static_cast<KeyCode>(static_cast<int>(first) + n); };
    if (k >= SDLK_a && k <= SDLK_z) return offset(KeyCode::A, k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return offset(KeyCode::Alpha0, k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return offset(KeyCode::F1, k - SDLK_F1);
    switch (k) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PLUS:
        case SDLK_KP_PLUS: return KeyCode::Plus;
        case SDLK_MINUS:
        case SDLK_KP_MINUS: return KeyCode::Minus;
        default: return KeyCode::None;
    }
}

}  // namespace engine
