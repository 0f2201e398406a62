/*
 * Lets tile preparation create reward boxes: where RewardBoxOffset gives a tile no offset, it
 * stays without one.
 */
#include "game/scenes/map_scene_rewards.h"

#include "engine/core/game_object.h"
#include "game/map/reward_box.h"

namespace game {

void AddRewardBoxes(mapkit::MapTiles* tiles) {
    RegisterRewardBox();
    // The callback may outlive the ring, so it holds a Ref and tests it before use.
    engine::Ref<mapkit::MapTiles> ring = tiles;
    tiles->onTilePrepared.push_back([ring](engine::GameObject* tile, mapkit::TileId id) {
        if (!ring) return;
        const auto offset = RewardBoxOffset(id);
        if (!offset) return;
        const engine::Vector3 centre =
            ring->transform()->TransformPoint(ring->projection().MercatorToScene(mapkit::ToMercator(id.center())));
        CreateRewardBox(centre + *offset, tile->transform());
    });
}

}  // namespace game
