#pragma once
// The map input component on the avatar figure. So far it holds what the avatar reads: the
// point next to the figure where the companion stands and runs to. Taps on the map, the reach
// list, the close-up camera and the stay-behind figure arrive with the map input work.
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace game {

class PlayerController : public engine::Component {
public:
    engine::Ref<engine::Transform> animalSpawner;  // a child of the figure, behind it

    void DumpFields(engine::FieldWriter& w) const override;
};

}  // namespace game
