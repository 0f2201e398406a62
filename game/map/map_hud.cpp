/*
 * Finds the map screen's display through its tag, giving null when either the tagged object or its
 * component is absent, and turns map states into text.
 */
#include "game/map/map_hud.h"

namespace game {

MapHud* MapHud::Find() {
    auto* root = engine::GameObject::FindWithTag("MapUIRoot");
    return root ? root->GetComponent<MapHud>() : nullptr;
}

const char* MapStateName(MapHud::MapState s) {
    switch (s) {
        case MapHud::MapState::OnMap: return "OnMap";
        case MapHud::MapState::OnCatch: return "OnCatch";
        case MapHud::MapState::OnFight: return "OnFight";
        case MapHud::MapState::OnOutDoor: return "OnOutDoor";
        case MapHud::MapState::OnPanelShow: return "OnPanelShow";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "OnMap";
}

}  // namespace game
