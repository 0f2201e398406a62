#pragma once
// What the throwers ask of the catch screen. The screen's controller implements it and sits on
// the object tagged "UICatchController"; a thrower without one plays on silently.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/core/pokemon_info.h"

#include <memory>

namespace game {

class CatchScreen : public engine::Component {
public:
    static constexpr const char* kTag = "UICatchController";

    virtual void HideUI() = 0;
    virtual void ShowUI() = 0;
    virtual void setBoneCount() = 0;
    virtual void showNomorePokmeonBall() = 0;
    virtual void showCatchLabel(std::shared_ptr<PokemonInfo> pokemoninfo, int getXP) = 0;
    // What the bone asks besides: the baits used since the map was loaded, its two notices, and
    // whether the no-balls notice shows.
    virtual int useBaitsCount() const { return 0; }
    virtual engine::GameObject* missNotice() const { return nullptr; }
    virtual engine::GameObject* releaseNotice() const { return nullptr; }
    virtual bool noMoreBallsShowing() const { return false; }

    // The screen of the object tagged kTag, or null.
    static CatchScreen* Find();
};

}  // namespace game
