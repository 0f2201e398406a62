#pragma once
// On the loading screen: starts reading the map extracts ahead (the first start indexes them,
// which takes a moment for a large country) and shows how far it is under the bar.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/label.h"

namespace game {

class MapReadingNote : public engine::Component {
public:
    engine::Ref<engine::Label> label;  // set by the scene builder; empty text while nothing is read

    void Start() override;
    void Update() override;
};

}  // namespace game
