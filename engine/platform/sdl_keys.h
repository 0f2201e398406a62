#pragma once
// SDL key codes (layout aware) to the engine's keys.
#include "engine/input/input.h"

#include <SDL.h>

namespace engine {
KeyCode KeyFromSdl(SDL_Keycode key);
}
