#pragma once
// Where the map's names go on the screen this frame: each tile's labels projected through the
// camera, taken by priority (then nearest the screen's centre), a street's name only where it
// fits along its run (sliding along it to where it shows) and a minor way's only when the camera
// is near, and a label left out when
// its box overlaps one already placed, a box kept clear (the avatar, the cats) or the same name
// close by, or where a building hides its street from the camera. A grid over the screen keeps
// the overlap test to the few boxes nearby.
#include "engine/math/types.h"
#include "kits/mapkit/geometry/tile_mesh_data.h"

#include <string>
#include <vector>

namespace engine {
class Camera;
}

namespace mapkit {

// Window pixels: origin top left, y down (as screenshots and the GUI).
struct ScreenBox {
    engine::Vector2 centre{0, 0};
    engine::Vector2 half{0, 0};  // half width along the text, half height across it
    float angle = 0;             // radians, clockwise on the screen
};

struct PlacedLabel {
    const MapLabel* label = nullptr;
    ScreenBox box;
    float sizePx = 0;
};

struct LabelSizes {
    float streetPx = 17;
    float placePx = 18;
    float padPx = 3;                // kept free round every label
    float repeatDistancePx = 320;   // the same name no nearer than this
    float maxDistance = 1e9f;       // scene units from the camera (the fog's end)
};

struct LabelCandidate {
    const MapLabel* label = nullptr;
    engine::Vector3 anchor{0, 0, 0};  // world position
    // The label's tile: its buildings' boxes and its world position. A street's name is not
    // written where a building stands between the camera and the street.
    const std::vector<BuildingBox>* occluders = nullptr;
    engine::Vector3 tileOrigin{0, 0, 0};
};

// Whether a box of `occluders` (about `origin`) stands on the line from `eye` to `point`.
bool Occluded(engine::Vector3 eye, engine::Vector3 point, const std::vector<BuildingBox>& occluders, engine::Vector3 origin);

// The text's direction on the screen turned so it reads left to right (straight up when
// vertical): never upside down, whichever way the street was drawn or the camera turned.
engine::Vector2 Upright(engine::Vector2 direction);
// Its angle, clockwise from the screen's x axis, in (-pi/2, pi/2].
float UprightAngle(engine::Vector2 direction);

bool Overlap(const ScreenBox& a, const ScreenBox& b);

// `textWidth(label, sizePx)` measures a text in pixels.
std::vector<PlacedLabel> PlaceLabels(const std::vector<LabelCandidate>& candidates, const engine::Camera& camera,
                                     const std::vector<ScreenBox>& keepClear, const LabelSizes& sizes,
                                     float (*textWidth)(const MapLabel&, float sizePx));

}  // namespace mapkit
