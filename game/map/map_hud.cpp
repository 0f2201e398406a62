/*
 * Finds the map display through its tagged object and gives map states printable names.
 */
#include "game/map/map_hud.h"

#include "engine/text/enum_name.h"

namespace game {

MapHud* MapHud::Find() {
    auto* root = engine::GameObject::FindWithTag("MapUIRoot");
    return root ? root->GetComponent<MapHud>() : nullptr;
}

const char* MapStateName(MapHud::MapState s) {
    // The order follows the enum's values, 0 to 4.
    static constexpr std::array kNames{"OnMap", "OnCatch", "OnFight", "OnOutDoor", "OnPanelShow"};
    return engine::EnumName(s, kNames, "OnMap");
}

}  // namespace game
