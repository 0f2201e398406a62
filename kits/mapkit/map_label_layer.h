#pragma once
// Draws the map's names over the 3D view, under every other widget: each frame the labels of
// the built tiles are placed on the screen (label_placement.h) and written with the UI font and
// a light halo, clear of the figures the ring names and of the widgets over the map. It takes no
// input, so a tap on a name reaches the map.
#include "engine/core/components_in_children_cache.h"
#include "engine/core/ref.h"
#include "engine/ui/widget.h"
#include "kits/mapkit/label_placement.h"

#include <string>
#include <vector>

namespace engine {
class MeshRenderer;
}

namespace mapkit {

class MapTiles;

class MapLabelLayer : public engine::Widget {
public:
    // UI root order: under the HUD's roots (0 and up).
    static constexpr int kSortingOrder = -20;

    void Draw(engine::UIDrawContext& ctx) const override;

    // What the last frame placed: text and screen box (window pixels, top left).
    struct Shown {
        std::string text;
        LabelKind kind;
        ScreenBox box;
    };
    const std::vector<Shown>& shown() const { return shown_; }
    // The boxes kept clear in the last frame.
    const std::vector<ScreenBox>& keptClear() const { return keptClear_; }

    // The layer of the live ring, or null.
    static MapLabelLayer* Find();

private:
    friend class MapTiles;
    engine::Ref<MapTiles> tiles_;  // the owner, set when the ring makes the layer
    mutable std::vector<LabelCandidate> candidates_;
    mutable std::vector<Shown> shown_;
    mutable std::vector<ScreenBox> keptClear_;
    // The renderers of the figures the labels keep clear of, searched once while nothing changes.
    mutable engine::ComponentsInChildrenCache<engine::MeshRenderer> renderers_;
};

}  // namespace mapkit
