#pragma once
// Reward boxes on the street map: a gift box that a player in reach opens by watching a video
// advert. A share of the map's tiles holds one, at a spot of its own away from the tile's cat.
#include "engine/core/game_object.h"
#include "engine/math/types.h"
#include "kits/mapkit/features/geo.h"

#include <optional>

namespace game {

inline constexpr const char* kRewardBoxTemplate = "Map/RewardBox";
// The box model is drawn at the wild cats' map scale, so it reads beside them.
inline constexpr float kRewardBoxScale = 14;
inline constexpr float kRewardBoxReachRadius = 25;
// One tile in this many holds a box.
inline constexpr int kRewardBoxOneTileIn = 4;
// How far from the tile's centre the box stands (the tile's cat stands near the centre).
inline constexpr float kRewardBoxMinOffset = 40, kRewardBoxMaxOffset = 70;

// Registers the box template (once): the root is tagged "RewardBox" and carries the reach
// (TouchRange, markerType Reward), its trigger and the solid collider a tap hits.
void RegisterRewardBox();

// Where on tile `id` its box stands, relative to the tile's centre, or nothing for a tile
// without one. Drawn from the engine's Random seeded by the tile, aside from the game's own
// stream, so a tile always holds the same box and the other draws of the map do not shift.
std::optional<engine::Vector3> RewardBoxOffset(const mapkit::TileId& id);

// A box at world position `at`, kept in place under `parent`.
engine::GameObject* CreateRewardBox(engine::Vector3 at, engine::Transform* parent);

}  // namespace game
