/*
 * Looks the screen up by tag on each call, so callers must test for null.
 */
#include "game/catch/catch_screen.h"

#include "engine/core/game_object.h"

namespace game {

CatchScreen* CatchScreen::Find() {
    engine::GameObject* o = engine::GameObject::FindWithTag(kTag);
    return o ? o->GetComponent<CatchScreen>() : nullptr;
}

}  // namespace game
