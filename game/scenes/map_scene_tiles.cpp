#include "game/scenes/map_scene_tiles.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/storage/storage.h"
#include "game/core/scene_tags.h"
#include "game/map/animal_records_rebase.h"
#include "game/map/supply_point.h"
#include "game/scenes/map_scene_view.h"
#include "kits/mapkit/map_config.h"
#include "kits/mapkit/map_source.h"

#include <atomic>
#include <optional>
#include <mutex>

namespace game {
namespace {
// The map source is chosen on the first tile load, on a worker: opening an extract the first
// time reads the whole file. The first tile asked for is the origin's, so the choice is made
// for the place the map starts at.
class ChosenSourceFeed : public mapkit::TileFeed {
public:
    explicit ChosenSourceFeed(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}
    std::string name() const override { return ready_ ? source_->name() : std::string("choosing"); }
    bool openStreetMap() const override { return ready_ && source_->name().starts_with("osm"); }
    mapkit::TileFeatures Load(mapkit::TileId tile) override {
        std::call_once(once_, [&] {
            source_ = mapkit::ChooseMapSource(tile.center(), mapkit::Config(), dataDir_).source;
            ready_ = true;
        });
        auto features = source_->LoadTile(tile);
        if (!features) {
            engine::Log::Warningf("map tile {}: {}", tile.name(), features.message());
            return {};
        }
        return std::move(*features);
    }

private:
    std::filesystem::path dataDir_;
    std::once_flag once_;
    std::shared_ptr<mapkit::MapSource> source_;
    std::atomic<bool> ready_{false};
};

}  // namespace

std::shared_ptr<mapkit::TileFeed> MapFeed() {
    auto* storage = engine::Storage::Current();
    return std::make_shared<ChosenSourceFeed>(storage ? storage->dataDir() : std::filesystem::path());
}

mapkit::MapTiles* AddMapTiles() {
    auto* map = engine::GameObject::Create("Map");
    auto* tiles = map->AddComponent<mapkit::MapTiles>();
    tiles->poiTemplate = "Props/SupplyPoint";
    tiles->followTag = kPlayerTag;
    tiles->labelsKeepClearOf = {kPlayerTag, "Pokemon"};
    engine::Ref<mapkit::MapTiles> ring = tiles;
    tiles->poiFactory = [ring](const mapkit::PointOfInterest& poi, engine::Transform* parent) {
        engine::GameObject* point = CreateSupplyPoint(poi, parent, ring ? ring->poiScale : 1.0f);
        OutlineWhileInReach(point);
        return point;
    };
    tiles->SetFeed(MapFeed());
    return tiles;
}

void FollowLocation(mapkit::MapTiles* tiles, mapkit::LocationManager* location) {
    if (location->avatar) tiles->follow = location->avatar->transform();
    engine::Ref<mapkit::MapTiles> ring = tiles;
    engine::Ref<mapkit::LocationManager> manager = location;
    // A new origin (the first fix, or a real fix after the demo location) may lie in another
    // extract, so the source is chosen again for it.
    location->onOriginSet.Add([ring, manager](mapkit::GeoCoordinate) {
        if (!ring || !manager) return;
        std::optional<mapkit::MapProjection> before;
        if (ring->hasOrigin()) before = ring->projection();
        ring->SetFeed(MapFeed());
        ring->SetOrigin(manager->origin());
        if (before) RebaseAnimalRecords(*before, ring->projection());
    });
}

}  // namespace game
