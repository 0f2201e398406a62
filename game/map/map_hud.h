#pragma once
// What the map's input and reach rules ask of the map screen's display: its state, the catch
// hand-over and the notices. The display itself (UIMapController) lives above the map's folder
// and implements this; the map finds it on the object tagged "MapUIRoot".
#include "engine/core/component.h"
#include "engine/core/game_object.h"

#include <string>

namespace game {

class PlayerController;

class MapHud : public engine::Component {
public:
    enum class MapState { OnMap = 0, OnCatch = 1, OnFight = 2, OnOutDoor = 3, OnPanelShow = 4 };

    MapState CurrentMapState = MapState::OnMap;
    bool IsCatch = false;
    engine::Ref<PlayerController> playercontrol;  // the map input writes itself here

    virtual void EnterCatch(engine::GameObject* animal) = 0;
    virtual void ExitCatch(bool IsCatchAnimal) = 0;
    virtual void showTryLater(const std::string& content) = 0;
    virtual void showNoMorePokemonBall() = 0;
    // The refusals of a feed: too few candies, energy already full.
    virtual void showNoMoreCloseCandy() = 0;
    virtual void showItsFull() = 0;
    virtual void addPokemonBallItem(const std::string& addcount) = 0;
    virtual void addItemCloseCandy(const std::string& addcount) = 0;
    virtual void VideoRewardEnd() = 0;

    // The display of the loaded map scene (on the object tagged "MapUIRoot"), or null.
    static MapHud* Find();
};

const char* MapStateName(MapHud::MapState s);

}  // namespace game
