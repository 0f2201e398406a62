#include "game/scenes/map_scene_tiles.h"

#include "engine/core/game_object.h"
#include "engine/location/location.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/storage/storage.h"
#include "kits/mapkit/map_config.h"
#include "kits/mapkit/map_source.h"

#include <atomic>
#include <cmath>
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

// Until the location manager and the orbit camera drive the map: the first fix sets the map's
// origin (and the source is chosen for that place), and the main camera looks at the latest
// fix from above at an orbit camera's angle, so the ring follows the player's fixes.
class FixFollower : public engine::Component {
public:
    engine::Ref<mapkit::MapTiles> tiles;
    float distance = 160, pitch = 45;  // metres from the fix, degrees below the horizon

    void Awake() override {
        listener_ = engine::LocationService::AddListener([this](const engine::LocationFix& f) { onFix(f); });
        if (engine::LocationService::hasFix()) onFix(engine::LocationService::lastFix());
    }
    void OnDestroy() override { engine::LocationService::RemoveListener(listener_); }

private:
    void onFix(const engine::LocationFix& f) {
        mapkit::GeoCoordinate c{f.latitude, f.longitude};
        if (!tiles || !mapkit::IsValidCoordinate(c)) return;
        if (!originSet_) {
            originSet_ = true;
            tiles->SetFeed(MapFeed());
            tiles->SetOrigin(c);
        }
        auto* cam = engine::Camera::main();
        if (!cam) return;
        engine::Vector3 target = tiles->projection().ToScene(c);
        const float p = glm::radians(pitch);
        cam->transform()->localPosition = target + engine::Vector3{0, distance * std::sin(p), -distance * std::cos(p)};
        cam->transform()->LookAt(target);
    }
    int listener_ = -1;
    bool originSet_ = false;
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
    tiles->SetFeed(MapFeed());
    map->AddComponent<FixFollower>()->tiles = tiles;
    return tiles;
}

}  // namespace game
