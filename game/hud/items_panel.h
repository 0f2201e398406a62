#pragma once
// The item panel's counts: written from the profile each time the panel is enabled, so what it
// shows is the stock as it is when it opens.
#include "engine/core/component.h"
#include "engine/ui/label.h"

namespace game {

class UIItemPanelController : public engine::Component {
public:
    engine::Ref<engine::Label> CloseCandy, CatchBall, Bait, Lure;
    // The boots' count beside them, though the boots are put on from the map's boots button too.
    engine::Ref<engine::Label> Boots;

    void OnEnable() override;
};

}  // namespace game
