#pragma once
// Tells the map's orbit camera which part of the screen the HUD leaves free: the band between
// the lowest of the bars along the top and the highest of the controls along the bottom, less
// a margin. The camera centres the avatar in that band and keeps what is in reach inside it.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/types.h"
#include "engine/ui/widget.h"
#include "kits/mapkit/orbit_camera.h"

#include <string>
#include <vector>

namespace game {

class MapViewFrame : public engine::Component {
public:
    engine::Ref<mapkit::OrbitCamera> orbit;
    // Widgets along the top and the bottom of the screen; hidden ones leave their room free.
    std::vector<engine::Ref<engine::Widget>> above, below;
    // Objects found by path once they exist (the map's attribution comes with the first tile).
    std::vector<std::string> belowPaths;
    // Room kept between the HUD and the view, UI units.
    float margin = 10;

    // The free band as a share of the screen (0..1, bottom left), as of the last frame.
    const engine::Rect& freeArea() const { return free_; }

    void Update() override;
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    engine::Rect free_{0, 0, 1, 1};
};

}  // namespace game
