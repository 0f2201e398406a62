/*
 * Applies the map's viewing choices to objects that are built elsewhere. FrameMapView needs the
 * orbit camera to be on the main camera already, since without one it returns before adding the
 * frame. A supply point's outline is created once, switched off, and a small watcher then copies
 * the point's reach flag to it on each update.
 */
#include "game/scenes/map_scene_view.h"

#include "engine/render/xray_outline.h"
#include "engine/ui/button.h"
#include "engine/ui/ui.h"
#include "game/hud/ui_map_controller.h"
#include "game/map/map_view_frame.h"
#include "game/map/touch_range.h"
#include "kits/mapkit/orbit_camera.h"

namespace game {
namespace {
using namespace engine;

class OutlineInReach : public Component {
public:
    Ref<TouchRange> range;
    Ref<XRayOutline> outline;
    void Update() override {
        // A range that is gone counts as out of reach, so the outline goes off instead of keeping
        // its last state.
        if (outline) outline->setEnabled(range && range->clickAble);
    }
};

Widget* widgetOf(GameObject* o) { return o ? o->GetComponent<Widget>() : nullptr; }
}  // namespace

// Walks the children present at the time of the call; one attached later keeps its own layer, so
// call this once the model is complete.
void SetLayerInChildren(GameObject* root, int layer) {
    if (!root) return;
    root->layer = layer;
    Transform* t = root->transform();
    for (int i = 0; i < t->childCount(); ++i) SetLayerInChildren(t->GetChild(i)->gameObject(), layer);
}

void TuneMapTiles(mapkit::MapTiles* tiles) {
    if (!tiles) return;
    tiles->buildingHeightScale = kMapBuildingHeightScale;
    tiles->poiScale = kMapSupplyPointScale;
}

void FrameMapView(GameObject* mainCamera, UIMapController* hud) {
    auto* orbit = mainCamera ? mainCamera->GetComponent<mapkit::OrbitCamera>() : nullptr;
    if (!orbit) return;
    orbit->keepInViewRadius = kMapKeepInViewRadius;
    orbit->keepInViewHeight = kMapKeepInViewHeight;
    auto* frame = mainCamera->AddComponent<MapViewFrame>();
    frame->orbit = orbit;
    if (hud) {
        // The bar is the label's parent, so the whole bar is kept clear, not just the number.
        if (hud->CoinNumberLabel)
            if (Transform* bar = hud->CoinNumberLabel->transform()->parent()) frame->above.emplace_back(widgetOf(bar->gameObject()));
        frame->below.emplace_back(widgetOf(hud->mainButton.get()));
        if (hud->close) frame->below.emplace_back(widgetOf(hud->close->gameObject()));
    }
    // Built elsewhere, or later: the stick with the location, the attribution with the first tile.
    frame->belowPaths = {"MapLocationUI/TouchStick", "MapAttribution/Attribution"};
}

void OutlineWhileInReach(GameObject* supplyPoint) {
    auto* range = supplyPoint ? supplyPoint->GetComponent<TouchRange>() : nullptr;
    if (!range) return;
    auto* outline = supplyPoint->AddComponent<XRayOutline>();
    outline->color = {0.75f, 0.92f, 1, 0.8f};
    outline->setEnabled(false);
    auto* watch = supplyPoint->AddComponent<OutlineInReach>();
    watch->range = range;
    watch->outline = outline;
}

}  // namespace game
