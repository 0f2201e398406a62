#pragma once
// What the map view keeps in sight: buildings drawn low beside figures at map scale, supply
// points that do not crowd the view, the camera framed into the band the HUD leaves free, and
// the outlines of the cats and of the points in reach seen through whatever covers them.
#include "engine/core/game_object.h"
#include "kits/mapkit/map_tiles.h"

namespace game {

class UIMapController;

// Buildings at this share of their height stay below the 12.8-unit avatar and the cats.
inline constexpr float kMapBuildingHeightScale = 0.4f;
// A supply point at this scale stands about 14 units tall, a little above the avatar.
inline constexpr float kMapSupplyPointScale = 5;
// Everything a tap can reach stands within this radius of the avatar (a cat's reach, the
// avatar's own radius and half a cat), and is at most this tall (a point's gem, a cat's badge).
inline constexpr float kMapKeepInViewRadius = 31;
inline constexpr float kMapKeepInViewHeight = 15;

// The avatar's and the companion's models: the supply point's close-up camera leaves them out,
// so the figure never stands between that camera and the gem.
inline constexpr int kMapAvatarLayer = 9;
void SetLayerInChildren(engine::GameObject* root, int layer);

void TuneMapTiles(mapkit::MapTiles* tiles);
// Frames the main camera's orbit into the space between the HUD's bars.
void FrameMapView(engine::GameObject* mainCamera, UIMapController* hud);
// A point in reach gets its outline; out of reach it has none.
void OutlineWhileInReach(engine::GameObject* supplyPoint);

}  // namespace game
