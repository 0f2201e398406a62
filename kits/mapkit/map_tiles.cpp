/*
 * Keeps a square of tile objects loaded around a followed point and fills them with meshes built
 * on worker threads. Each Update turns that point into a tile, recentres the ring when the tile
 * changes, creates a few queued tile objects, attaches finished results and switches off what the
 * fog hides. The tile map ties these steps together: an entry with a job still waits for its
 * meshes, and one without has had its result taken. Workers reach the ring only through a post to
 * the main thread that checks whether the ring is still there. A new feed or origin drops all
 * tiles and forgets the centre, so the next Update starts the ring afresh.
 */
#include "kits/mapkit/map_tiles.h"

#include "engine/app/runtime.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/prefabs.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/resources/resources.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"
#include "kits/mapkit/map_config.h"
#include "kits/mapkit/map_label_layer.h"
#include "kits/mapkit/map_source.h"
#include "kits/mapkit/tile_worker.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mapkit {
namespace {
using engine::GameObject;
using engine::Vector3;

// Draw rank of each layer (Ground, Roads, Water, Buildings).
constexpr int kDrawRank[kTileLayerCount] = {3, 1, 2, 0};

// No roof of a tile reaches higher (metres), for the fog test.
constexpr float kTallestRoof = 120;

// Where the ring stands when the camera looks at the sky: its own position on the ground.
Vector3 groundPoint(const engine::Camera& cam) {
    // Follows the view ray down to y = 0. From height 100 with forward.y = -0.5, t is 200, so the
    // point lies 200 times the horizontal part of forward ahead. The -0.05 limit keeps t below 20
    // times the camera height, otherwise a nearly level view would throw the ring far away.
    Vector3 p = cam.transform()->position(), f = cam.transform()->forward();
    if (f.y < -0.05f) {
        float t = -p.y / f.y;
        return {p.x + f.x * t, 0, p.z + f.z * t};
    }
    return {p.x, 0, p.z};
}

// Moves the arrays out of `data`, so each layer can be converted only once. The bounds come last
// because they depend on the vertices.
std::shared_ptr<engine::Mesh> toMesh(MeshData& data, const std::string& name) {
    auto mesh = engine::Mesh::Create(name);
    mesh->vertices = std::move(data.vertices);
    mesh->normals = std::move(data.normals);
    mesh->colors = std::move(data.colors);
    mesh->triangles = std::move(data.triangles);
    mesh->RecalculateBounds();
    return mesh;
}

// Settings are code, not player input, but a wrong one is said and brought into range.
void checkRange(const char* what, int& value, int lo, int hi) {
    // The corrected value is written back, so although the check runs every frame, a wrong setting
    // is logged once per assignment and not once per frame.
    if (value >= lo && value <= hi) return;
    engine::Log::Errorf("MapTiles.{} is {}: it takes {} .. {}", what, value, lo, hi);
    value = std::clamp(value, lo, hi);
}
void checkRange(const char* what, float& value, float lo, float hi) {
    if (value >= lo && value <= hi) return;
    engine::Log::Errorf("MapTiles.{} is {}: it takes {} .. {}", what, value, lo, hi);
    // NaN fails both comparisons above and would pass through clamp unchanged, so it is replaced
    // explicitly; otherwise it would be reported again every frame.
    value = std::isnan(value) ? hi : std::clamp(value, lo, hi);
}
}  // namespace

void MapTile::VisitFields(engine::FieldVisitor& v) const {
    v.Show("tile", tile.name());
    v.Show("built", built);
    // Until the tile is built the counts are only defaults, so they are shown only afterwards.
    v.ShowIf(built, "roads", counts.roads);
    v.ShowIf(built, "waterways", counts.waterways);
    v.ShowIf(built, "areas", counts.areas);
    v.ShowIf(built, "buildings", counts.buildings);
    v.ShowIf(built, "pois", counts.pois);
    v.ShowIf(built, "labels", counts.labels);
}

void SupplyPointFeature::VisitFields(engine::FieldVisitor& v) const {
    v.Field("name", name);
    v.Field("displayName", displayName);
    v.Field("category", category);
}

// What the workers' posts reach: the ring while it lives.
struct MapTiles::Shared {
    // Set in Awake and cleared at teardown. Posts hold this struct weakly and test the pointer, so
    // one that runs late does nothing.
    MapTiles* owner = nullptr;
};

MapTiles::MapTiles() : shared_(std::make_shared<Shared>()) {}
MapTiles::~MapTiles() {
    // The owner is cleared before the worker goes, so a completion posted during shutdown finds no
    // ring. OnDestroy may have done both steps already; repeating them has no effect.
    shared_->owner = nullptr;
    worker_.reset();
}

MapTiles* MapTiles::Find() { return engine::FindObjectOfType<MapTiles>(); }

const MapProjection& MapTiles::projection() const {
    // Gives callers a valid reference before an origin exists; hasOrigin() tells the two cases
    // apart.
    static const MapProjection none;
    return projection_ ? *projection_ : none;
}

void MapTiles::checkSettings() {
    // The settings are public fields that can change at any time, so Awake and every Update run
    // this before using them.
    checkRange("ringRadius", ringRadius, kMinRingRadius, kMaxRingRadius);
    checkRange("keepMargin", keepMargin, 0, 4);
    checkRange("applyDelayFrames", applyDelayFrames, 1, kMaxApplyDelay);
    checkRange("tilesPerFrame", tilesPerFrame, 1, kMaxTilesPerFrame);
    checkRange("workerThreads", workerThreads, 1, 8);
    checkRange("buildingHeightScale", buildingHeightScale, kMinBuildingHeightScale, 1.0f);
}

void MapTiles::Awake() {
    // Must come first: the worker below takes its thread count from a checked setting, and later
    // changes to that setting do not resize it.
    checkSettings();
    shared_->owner = this;
    worker_ = std::make_unique<TileWorker>(workerThreads);
    // One material per layer, shared by all tiles. The queue value is Geometry minus the layer
    // count plus the rank, so with four layers buildings get Geometry - 4 and the ground Geometry
    // - 1, all ahead of ordinary geometry.
    for (int i = 0; i < kTileLayerCount; ++i) {
        auto layer = static_cast<TileLayer>(i);
        materials_[i] = engine::Material::Create(engine::ShaderKind::Lit, std::string("Map") + TileLayerName(layer));
        materials_[i]->setColor(engine::Color::white());  // the colours are per vertex
        // Buildings, then roads, water and the ground: what stands on top is drawn first.
        materials_[i]->renderQueue = engine::RenderQueue::Geometry - kTileLayerCount + kDrawRank[i];
    }
    // SetFeed shows the attribution only on an awake component, so a feed handed in earlier gets
    // its line here.
    if (feed_ && feed_->openStreetMap()) showAttribution();
    makeLabelLayer();
}

MapLabelLayer* MapTiles::labelLayer() const { return labelLayer_.get(); }

void MapTiles::makeLabelLayer() {
    if (labelLayer_) return;
    engine::UIRoot* root = engine::UI::CreateRoot("MapLabels");
    root->sortingOrder = MapLabelLayer::kSortingOrder;
    // The names go anywhere on the window; the rectangle only has to be on screen to be drawn.
    labelLayer_ = engine::UI::Create<MapLabelLayer>("Names", root->transform(), {480, 480});
    labelLayer_->tiles_ = this;
}

void MapTiles::OnApplicationQuit() { StopMapReading(); }

void MapTiles::OnDestroy() {
    // Detach first, then cancel, then release the worker: late completions are ignored, and
    // pending jobs are already cancelled when the worker shuts down.
    shared_->owner = nullptr;
    for (auto& [id, e] : tiles_)
        if (e.job) e.job->Cancel();
    worker_.reset();
}

void MapTiles::SetFeed(std::shared_ptr<TileFeed> feed) {
    feed_ = std::move(feed);
    // The loaded tiles came from the previous feed. Dropping them also clears the centre, which
    // makes the next Update queue the whole ring again.
    dropAll();
    if (awoken() && feed_ && feed_->openStreetMap()) showAttribution();
    // Covers both a feed without OpenStreetMap data and no feed at all. The pointer is cleared so
    // that showAttribution can create the line again later.
    if (attribution_ && !(feed_ && feed_->openStreetMap())) {
        engine::Destroy(attribution_);
        attribution_ = nullptr;
    }
}

void MapTiles::SetOrigin(GeoCoordinate fix) {
    // Checked before anything changes, so a bad coordinate leaves the present origin and tiles as
    // they were.
    if (!IsValidCoordinate(fix))
        throw std::invalid_argument(fmt::format("map origin {},{} is not a coordinate", fix.latitude, fix.longitude));
    // The origin snaps to the tile's centre, so the fix itself usually lies somewhere off (0, 0,
    // 0). Tile positions and job scales derive from the projection, which is why every tile is
    // dropped next.
    projection_ = MapProjection(TileId::Containing(fix).center());
    dropAll();
}

void MapTiles::dropAll() {
    for (auto& [id, e] : tiles_) {
        if (e.job) e.job->Cancel();
        if (e.object) engine::Destroy(e.object.get());
    }
    tiles_.clear();
    queue_.clear();
    // An empty centre is the signal for Update to recentre even if the followed point has not
    // moved.
    centre_.reset();
}

bool MapTiles::complete() const {
    // No centre means no ring has been laid out since the start or the last drop. Tiles kept in
    // the margin count too: a pending job there also makes the ring incomplete.
    if (!centre_ || !queue_.empty()) return false;
    for (auto& [id, e] : tiles_)
        if (e.job) return false;
    return true;
}

Vector3 MapTiles::followPoint() const {
    if (follow) return follow->position();
    if (!followTag.empty())
        if (auto* avatar = GameObject::FindWithTag(followTag)) return avatar->transform()->position();
    if (auto* cam = engine::Camera::main()) return groundPoint(*cam);
    // With nothing to follow and no camera, the ring stays around the origin tile.
    return {0, 0, 0};
}

void MapTiles::recentre(TileId c) {
    // Tiles are dropped by the larger of their x and y offsets. With radius 2 and margin 1, keep
    // is 3: a ring built at x = 10 covers 8 to 12, moving to 11 drops nothing, and moving to 12
    // drops column 8, now 4 away.
    centre_ = c;
    const int keep = ringRadius + keepMargin;
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        if (std::abs(it->first.x - c.x) > keep || std::abs(it->first.y - c.y) > keep) {
            if (it->second.job) it->second.job->Cancel();
            if (it->second.object) engine::Destroy(it->second.object.get());
            it = tiles_.erase(it);
        } else {
            ++it;
        }
    }
    // Nearest first; ties in a fixed order so every run loads the same sequence.
    queue_.clear();
    // Tile indices run from 0 to 2^zoom - 1, and positions outside that are skipped. Tiles already
    // in the map, built or pending, are skipped too, so recentring never prepares one twice.
    const int32_t last = (1 << kTileZoom) - 1;
    for (int dy = -ringRadius; dy <= ringRadius; ++dy)
        for (int dx = -ringRadius; dx <= ringRadius; ++dx) {
            TileId t{kTileZoom, c.x + dx, c.y + dy};
            if (t.x < 0 || t.y < 0 || t.x > last || t.y > last || tiles_.count(t)) continue;
            queue_.push_back(t);
        }
    // Distance is the ring number, so an offset of (2, 1) counts as 2. Radius 2 on an empty map
    // gives 1 + 8 + 16 = 25 tiles, which takes seven frames at four per frame.
    std::stable_sort(queue_.begin(), queue_.end(), [&](const TileId& a, const TileId& b) {
        auto d = [&](const TileId& t) { return std::max(std::abs(t.x - c.x), std::abs(t.y - c.y)); };
        return d(a) < d(b);
    });
    // Popped from the back.
    std::reverse(queue_.begin(), queue_.end());
}

void MapTiles::drawToken() {
    if (tokenDrawn_) return;
    // Set before the empty check, so the configuration is consulted once per ring and tokens added
    // later are not drawn.
    tokenDrawn_ = true;
    const auto& tokens = Config().accessTokens;
    if (tokens.empty()) return;  // no draw: the random sequence stays as it was
    accessToken_ = tokens[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(tokens.size())))];
}

void MapTiles::prepare(TileId id) {
    // Drawn before the hooks run, so a hook can already read accessToken(). The projection must be
    // set by now; Update sees to that before it prepares tiles.
    drawToken();
    const MapProjection& proj = *projection_;
    GameObject* object = GameObject::Create(id.name(), transform());
    object->transform()->localPosition = proj.MercatorToScene(ToMercator(id.center()));
    auto* tile = object->AddComponent<MapTile>();
    tile->tile = id;
    // The entry exists before the hooks run, so a hook looking through tiles() finds this tile,
    // still without a job.
    Entry& e = tiles_[id];
    e.object = object;
    // The game's step: the tile exists, its features do not yet.
    for (auto& hook : onTilePrepared)
        if (hook) hook(object, id);
    e.job = std::make_shared<TileJob>(id, proj.scale(), feed_);
    // Asked for in frame 100 with a delay of 2, the tile is due in frame 102. Only the manual
    // clock looks at this.
    e.dueFrame = engine::Time::frameCount() + applyDelayFrames;
    // On the real clock a finished job posts applyDue to the main thread. The manual clock gets no
    // callback, since its timing would then depend on the worker.
    if (!engine::Runtime::manualClock()) {
        std::weak_ptr<Shared> shared = shared_;
        e.job->onDone = [shared] {
            engine::MainThread::Post([shared] {
                if (auto s = shared.lock(); s && s->owner) s->owner->applyDue();
            });
        };
    }
    // Submitted last, because a worker may finish the job at once and the callback must already be
    // in place.
    worker_->Submit(e.job);
}

void MapTiles::applyDue() {
    const bool manual = engine::Runtime::manualClock();
    const long frame = engine::Time::frameCount();
    for (auto& [id, e] : tiles_) {
        if (!e.job) continue;
        if (manual) {
            if (e.dueFrame > frame) continue;
            // A due tile blocks the frame until its job is done, which ties the result to the
            // frame number and not to worker speed. The delay is at least 1, so on this clock no
            // tile is applied in the frame that prepared it.
            e.job->Wait();
        } else if (!e.job->done()) {
            continue;
        }
        apply(id, e);
    }
}

void MapTiles::apply(TileId id, Entry& e) {
    // Taking the job out of the entry marks the tile as finished even when its object is already
    // gone. The local pointer keeps the result alive while its parts are moved out.
    std::shared_ptr<TileJob> job = std::move(e.job);
    e.job.reset();
    GameObject* object = e.object.get();
    if (!object) return;
    // A feed may learn what it serves only on its first load.
    if (!attribution_ && feed_ && feed_->openStreetMap()) showAttribution();
    TileMeshes& m = job->result();
    auto* tile = object->GetComponent<MapTile>();
    if (tile) {
        tile->counts = m.counts;
        tile->labels = std::move(m.labels);
        tile->occluders = std::move(m.occluders);
        tile->built = true;
    }
    if (m.counts.skippedPolygons > 0)
        engine::Log::Warningf("map tile {}: {} polygons could not be triangulated, even repaired; skipped",
                              id.name(), m.counts.skippedPolygons);
    for (int i = 0; i < kTileLayerCount; ++i) {
        auto layer = static_cast<TileLayer>(i);
        // An empty layer gets no object and its renderer reference stays unset, which
        // hideBeyondFog allows for.
        if (m.layers[i].empty()) continue;
        GameObject* part = GameObject::Create(TileLayerName(layer), object->transform());
        e.layers[i] = engine::AddMeshRenderer(part, toMesh(m.layers[i], id.name() + "/" + TileLayerName(layer)), materials_[i]);
        // Only the height is scaled, and only here, so a changed buildingHeightScale affects tiles
        // applied afterwards.
        if (layer == TileLayer::Buildings) part->transform()->localScale = {1, buildingHeightScale, 1};
    }
    // Points of interest are children of the tile, so the tile's own position is subtracted: a
    // place at x = 130 in a tile at x = 100 gets local x = 30.
    const Vector3 tilePos = object->transform()->localPosition;
    for (const PointOfInterest& p : m.pois) {
        Vector3 local = projection_->MercatorToScene(p.position) - tilePos;
        makePoi(p, object->transform(), local);
    }
}

GameObject* MapTiles::makePoi(const PointOfInterest& p, engine::Transform* parent, Vector3 local) {
    GameObject* poi = GameObject::Create(p.name.empty() ? p.key : p.name, parent);
    poi->transform()->localPosition = local;
    auto* f = poi->AddComponent<SupplyPointFeature>();
    // The component's `name` holds the stable key, while the object itself prefers the readable
    // name and falls back to the key.
    f->name = p.key;
    f->displayName = p.name;
    f->category = p.category;
    f->coordinate = FromMercator(p.position);
    // A factory takes precedence over the template even when it returns null; that case goes
    // straight to the plain marker.
    GameObject* look = nullptr;
    if (poiFactory) {
        look = poiFactory(p, poi->transform());
    } else if (!poiTemplate.empty() && engine::Resources::Has(poiTemplate)) {
        auto res = engine::Resources::Load(poiTemplate);
        // A resource of another kind leaves `look` null, and the plain marker is used.
        if (res && res->kind() == engine::Resource::Kind::Template)
            look = engine::Instantiate(res->templateName(), {0, 0, 0}, {1, 0, 0, 0}, poi->transform());
    }
    if (!look) {
        // No marker model handed in: a plain post with a ball, still readable from above.
        static auto material = [] {
            // Runs once, when the first plain marker is needed; all later ones share this
            // material.
            auto m = engine::Material::Create(engine::ShaderKind::Lit, "MapPoi");
            m->setColor({0.25f, 0.55f, 1, 1});
            return m;
        }();
        look = GameObject::Create("Marker", poi->transform());
        GameObject* post = GameObject::Create("Post", look->transform());
        post->transform()->localPosition = {0, 1, 0};
        post->transform()->localScale = {0.15f, 2, 0.15f};
        engine::AddMeshRenderer(post, engine::Primitives::Cube(), material);
        GameObject* ball = GameObject::Create("Ball", look->transform());
        ball->transform()->localPosition = {0, 2.3f, 0};
        ball->transform()->localScale = {0.8f, 0.8f, 0.8f};
        engine::AddMeshRenderer(ball, engine::Primitives::Sphere(), material);
    }
    // Applies to all three kinds of look and overrides whatever position and scale they came with.
    // At the default scale of 8, the plain marker's ball at height 2.3 ends up at 18.4.
    look->transform()->localPosition = {0, 0, 0};
    look->transform()->localScale = {poiScale, poiScale, poiScale};
    return poi;
}

void MapTiles::showAttribution() {
    if (attribution_) return;
    engine::UIRoot* root = engine::UI::CreateRoot("MapAttribution");
    root->sortingOrder = 5;
    auto* label = engine::UI::Create<engine::Label>("Attribution", root->transform(), {330, 26});
    label->rectTransform()->SetAnchor({1, 0});
    label->rectTransform()->setAnchoredPosition({-170, 18});
    label->text = kOsmAttribution;
    label->style.size = 17;
    label->style.align = engine::TextAlign::MiddleRight;
    label->style.color = {0.15f, 0.15f, 0.15f, 0.9f};
    // Keeps the root object, so hiding or destroying it takes the label along.
    attribution_ = root->gameObject();
    attribution_->SetActive(!attributionHidden_);
}

void MapTiles::SetAttributionHidden(bool hidden) {
    // Remembered even when no attribution exists yet; showAttribution applies it on creation.
    attributionHidden_ = hidden;
    if (attribution_) attribution_->SetActive(!hidden);
}

bool MapTiles::attributionShown() const { return attribution_ && attribution_->activeSelf(); }

void MapTiles::Update() {
    checkSettings();
    // Without an origin from the game, the configured fixed location or else the demo location is
    // used. This must precede the tile lookup below, which needs a projection.
    if (!projection_) SetOrigin(Config().fixedLocation.value_or(kDemoLocation));
    Vector3 p = followPoint();
    TileId c = TileId::Containing(projection_->ToGeo(p));
    // Only a change of tile rebuilds the queue, so a new ringRadius or keepMargin takes effect at
    // the next recentring.
    if (!centre_ || c != *centre_) recentre(c);
    for (int i = 0; i < tilesPerFrame && !queue_.empty(); ++i) {
        TileId next = queue_.back();
        queue_.pop_back();
        prepare(next);
    }
    // Results are attached before the fog test, so new meshes get the right visibility in the same
    // frame.
    applyDue();
    hideBeyondFog();
}

void MapTiles::hideBeyondFog() {
    // A tile wholly past the end of linear fog draws as pure fog colour: leave it undrawn.
    auto* cam = engine::Camera::main();
    const bool fogged = cam && engine::RenderSettings::fog && engine::RenderSettings::fogMode == engine::FogMode::Linear;
    const Vector3 eye = cam ? cam->transform()->position() : Vector3{};
    const float half = static_cast<float>(projection().tileSceneSize() / 2);
    const float end = engine::RenderSettings::fogEndDistance;
    for (auto& [id, e] : tiles_) {
        GameObject* o = e.object.get();
        if (!o) continue;
        bool show = true;
        if (fogged) {
            // Distance from the eye to the tile's box, ground to the tallest roof.
            const Vector3 c = o->transform()->position();
            // Distance to the box along each axis, zero when the eye is within its extent. With
            // half = 100 and the eye 250 from the centre in x, dx is 150; at height 200, dy is 200
            // - 120 = 80. With dz = 0 the squares add up to 28900, a distance of 170, so the tile
            // is drawn while the fog ends at 170 or beyond.
            const float dx = std::max(0.0f, std::abs(eye.x - c.x) - half);
            const float dz = std::max(0.0f, std::abs(eye.z - c.z) - half);
            const float dy = eye.y > kTallestRoof ? eye.y - kTallestRoof : (eye.y < 0 ? -eye.y : 0);
            show = dx * dx + dy * dy + dz * dz <= end * end;
        }
        // Only the layer renderers are switched; the tile object and its points of interest stay
        // active. Without linear fog `show` stays true, which brings back tiles hidden earlier.
        for (int i = 0; i < kTileLayerCount; ++i)
            if (auto* r = e.layers[i].get()) r->setEnabled(show);
    }
}

void MapTiles::VisitFields(engine::FieldVisitor& v) const {
    v.Show("origin", projection_ ? fmt::format("{:.6f},{:.6f}", projection_->origin().latitude,
                                                projection_->origin().longitude)
                                  : std::string("none"));
    // Counts tiles that have an object entry, built or not; queued ones are not included.
    v.Show("tiles", static_cast<int>(tiles_.size()));
}

}  // namespace mapkit
