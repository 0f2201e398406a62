#pragma once
// On the loading screen: starts reading the map extracts ahead (the first start indexes them,
// which takes minutes for a large country) and shows under the bar what it is doing, its
// percentage and a bar of its own.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

namespace game {

class MapReadingNote : public engine::Component {
public:
    engine::Ref<engine::Label> label;  // set by the scene builder; empty text while nothing is read
    engine::Ref<engine::Sprite> bar;   // the reading's own bar, its parent (the frame) shown while it reads

    void Start() override;
    void Update() override;
};

}  // namespace game
