#pragma once
// The ring of map tiles around the player. Each tile is a scene object "tile_17_X_Y" standing at
// its tile's centre, loaded in a timed sequence:
//   1. the tile object is created and placed (a `MapTile` on it), and every `onTilePrepared`
//      hook runs (the game puts its tile animal there);
//   2. the tile's features are loaded and built into meshes on a worker thread;
//   3. the meshes are attached (ground, roads, water, buildings: one merged mesh each) and the
//      tile's points of interest become objects with a `SupplyPointFeature`.
// On the manual clock a tile asked for in frame N gets its meshes in frame N + applyDelayFrames,
// waiting for the worker if need be, so scripts give the same result every run; on the real
// clock the meshes arrive when they are ready and walking never waits for them.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "kits/mapkit/features/geo.h"
#include "kits/mapkit/geometry/tile_mesh_data.h"
#include "kits/mapkit/tile_feed.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace mapkit {

class MapLabelLayer;
class TileJob;
class TileWorker;

// On every tile object: which tile it is and what it holds once built.
class MapTile : public engine::Component {
public:
    TileId tile;
    bool built = false;
    TileFeatureCounts counts;
    std::vector<MapLabel> labels;  // the names this tile writes on the map
    std::vector<BuildingBox> occluders;  // what hides a street's name from the camera
    void VisitFields(engine::FieldVisitor& v) const override;
};

// On every point-of-interest object: the place a supply point stands for.
class SupplyPointFeature : public engine::Component {
public:
    std::string name;         // the place's stable key
    std::string displayName;  // the place's own name
    std::string category;
    GeoCoordinate coordinate;
    void VisitFields(engine::FieldVisitor& v) const override;
};

class MapTiles : public engine::Component {
public:
    using TileHook = std::function<void(engine::GameObject* tile, TileId id)>;
    using PoiFactory = std::function<engine::GameObject*(const PointOfInterest& poi, engine::Transform* parent)>;

    static constexpr int kMinRingRadius = 2;  // 5 × 5 tiles: the orbit camera's horizon
    static constexpr int kMaxRingRadius = 6;
    static constexpr int kMaxApplyDelay = 60;
    static constexpr int kMaxTilesPerFrame = 16;

    // Tiles on each side of the centre tile (kMinRingRadius .. kMaxRingRadius).
    int ringRadius = kMinRingRadius;
    // Tiles this many beyond the ring stay loaded, so walking along a tile edge does not rebuild.
    int keepMargin = 1;
    // Manual clock: frames from a tile's object to its meshes (1 .. kMaxApplyDelay).
    int applyDelayFrames = 2;
    // Tile objects prepared per frame (1 .. kMaxTilesPerFrame), nearest first.
    int tilesPerFrame = 4;
    // Worker threads (1 .. 8); read when the component awakes.
    int workerThreads = 2;

    // What the ring centres on; unset: the object tagged `followTag` (the game's avatar), else
    // the main camera's ground point.
    engine::Ref<engine::Transform> follow;
    std::string followTag;
    // Run in step 1 of every tile's sequence, in order.
    std::vector<TileHook> onTilePrepared;
    // The look of a point of interest: the factory if set, else a copy of the template at
    // `poiTemplate` (a resource path) scaled by `poiScale`, else a plain marker.
    PoiFactory poiFactory;
    std::string poiTemplate;
    float poiScale = 8;
    // Buildings are drawn this share of their height (kMinBuildingHeightScale .. 1): figures at
    // map scale then stand clear of the roofs around them.
    float buildingHeightScale = 1;
    static constexpr float kMinBuildingHeightScale = 0.1f;
    // Street and place names over the map (the layer is made when the ring awakes).
    bool showLabels = true;
    // Objects with these tags are never covered by a name (the avatar, the map's animals).
    std::vector<std::string> labelsKeepClearOf;
    MapLabelLayer* labelLayer() const;

    // The wild-animal templates of the map (names of object templates); the game hands them to
    // every tile and to the avatar's spawner.
    std::vector<std::string> Animals;

    // The map's origin becomes the centre of the fix's tile, so that tile stands at (0, 0, 0).
    // Setting a new origin drops every tile and builds the ring again around it.
    void SetOrigin(GeoCoordinate fix);
    bool hasOrigin() const { return projection_.has_value(); }
    const MapProjection& projection() const;
    void SetFeed(std::shared_ptr<TileFeed> feed);
    const std::shared_ptr<TileFeed>& feed() const { return feed_; }
    // The access token drawn for the map service ("" when none are configured).
    const std::string& accessToken() const { return accessToken_; }

    // Tile objects by tile, built or not.
    struct Entry {
        engine::Ref<engine::GameObject> object;
        std::shared_ptr<TileJob> job;
        long dueFrame = 0;
        engine::Ref<engine::MeshRenderer> layers[kTileLayerCount];
    };
    const std::map<TileId, Entry>& tiles() const { return tiles_; }
    std::optional<TileId> centre() const { return centre_; }
    // Tiles waiting for their object (not prepared yet).
    size_t queued() const { return queue_.size(); }
    // Whether every tile of the ring is built.
    bool complete() const;

    // The attribution belongs where the map is seen: a screen that covers the map (an encounter)
    // hides it while it is up.
    void SetAttributionHidden(bool hidden);
    bool attributionShown() const;

    // The live ring (the first found in the loaded scenes), or null.
    static MapTiles* Find();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    // A worker may be choosing the map source, which waits for the first reading of an
    // extract: quitting stops the reading first, so joining the workers takes a block or so.
    void OnApplicationQuit() override;
    void VisitFields(engine::FieldVisitor& v) const override;

    MapTiles();
    ~MapTiles() override;

private:
    struct Shared;
    void checkSettings();
    engine::Vector3 followPoint() const;
    void recentre(TileId centre);
    void prepare(TileId tile);
    void apply(TileId tile, Entry& entry);
    void applyDue();
    void dropAll();
    void hideBeyondFog();
    void drawToken();
    void showAttribution();
    void makeLabelLayer();
    engine::GameObject* makePoi(const PointOfInterest& poi, engine::Transform* parent, engine::Vector3 local);

    std::optional<MapProjection> projection_;
    std::shared_ptr<TileFeed> feed_;
    std::unique_ptr<TileWorker> worker_;
    std::shared_ptr<Shared> shared_;
    std::map<TileId, Entry> tiles_;
    std::vector<TileId> queue_;
    std::optional<TileId> centre_;
    std::string accessToken_;
    bool tokenDrawn_ = false;
    engine::GameObject* attribution_ = nullptr;
    bool attributionHidden_ = false;
    engine::Ref<MapLabelLayer> labelLayer_;
    std::shared_ptr<engine::Material> materials_[kTileLayerCount];
};

// "© OpenStreetMap contributors": shown on the map while an OpenStreetMap source is in use.
inline constexpr const char* kOsmAttribution = "\xC2\xA9 OpenStreetMap contributors";

// `dump map`: source, origin, the tiles loaded with their feature counts, the points of interest
// with their key and name, and every tile's labels (text, world position).
void DumpMap(std::ostream& out);
// Registers the map's script commands (idempotent).
void RegisterMapCommands();

}  // namespace mapkit
