// The tile ring: names and places, the tile sequence with its hook, walking, and meshes applied
// on fixed frames under the manual clock.
#include "kits/mapkit/map_tiles.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "kits/mapkit/map_config.h"
#include "kits/mapkit/map_source.h"
#include "kits/mapkit/tile_worker.h"
#include "support/map_shapes.h"
#include "support/scene_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <sstream>
#include <thread>

using namespace mapkit;
using engine::GameObject;

namespace {
constexpr GeoCoordinate kVaduz{47.1410, 9.5209};

// Per tile: a building and a café at the centre, a road along the south edge; the tile west of
// the origin holds a polygon no repair can save. Slow, so the ring must wait for it.
TileFeatures fixture(TileId t) {
    // Both coordinates of a feature come from the tile's own centre, so each tile gets the same
    // shapes at its own place and a test can look for the same children under any tile.
    TileFeatures f;
    f.tile = t;
    MercatorPoint c = ToMercator(t.center());
    const double h = t.mercatorSize() / 2;
    auto p = [&](double dx, double dy) { return MercatorPoint{c.x + dx, c.y + dy}; };
    // The outline is closed by repeating its first point: a square 20 Mercator units wide, 12
    // high. The height test reads these two numbers back from the finished mesh.
    f.buildings.push_back({{{p(-10, -10), p(10, -10), p(10, 10), p(-10, 10), p(-10, -10)}, {}}, 12, 0});
    // The road overshoots both side edges by 20 units, so roads of neighbouring tiles overlap at
    // the border, and it lies 5 units inside the south edge.
    f.roads.push_back({RoadClass::Residential, {p(-h - 20, -h + 5), p(h + 20, -h + 5)}, "Street", 0, false});
    // The name holds only the column, so the five tiles of a column share it, while the id holds
    // column and row. A lookup by name therefore has to go through the tile's path.
    f.pois.push_back({"node/" + std::to_string(t.x) + "_" + std::to_string(t.y), "Cafe " + std::to_string(t.x), "amenity=cafe", p(30, 30)});
    // All its points lie on y = 0 (x = 0, 5, 9), so the outline encloses no area and yields no
    // triangle. One tile alone has it, which makes the expected log line name exactly that tile.
    if (t == TileId{17, TileId::Containing(kVaduz).x - 1, TileId::Containing(kVaduz).y})
        f.areas.push_back({AreaKind::Park, {{p(0, 0), p(5, 0), p(9, 0), p(0, 0)}, {}}, 0});
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    return f;
}

// What the hook saw, copied at the moment of the call. The tile gains its children and its built
// flag later, so keeping a pointer and reading it after the ring completes would show the finished
// state instead.
struct Seen {
    std::string name;
    bool hasTile = false, built = false;
    int children = 0;
    long frame = 0;
};
// Shared by the hook, which captures nothing, and the tests. It must be emptied before each scene,
// or the entries of two rings would add up.
std::vector<Seen> seen;

// The hook is attached while the scene is being built, so it is in place before the test steps its
// frames and the first tile is recorded too.
void buildScene(engine::Scene&) {
    auto* player = GameObject::Create("Player");
    player->setTag("Player");
    auto* map = GameObject::Create("Map");
    auto* tiles = map->AddComponent<MapTiles>();
    tiles->followTag = "Player";
    // The flag marks the feed as OpenStreetMap data: it comes out as osm=true in the dump and
    // brings up the attribution object.
    tiles->SetFeed(MakeTileFeed("fixture", true, fixture));
    tiles->SetOrigin(kVaduz);
    tiles->onTilePrepared.push_back([](GameObject* tile, TileId id) {
        auto* t = tile->GetComponent<MapTile>();
        // A wrong object name is stored as "misnamed", so a mismatch between id and name shows up
        // later as a failed check. A missing component is recorded as well and not dereferenced.
        seen.push_back({id.name() == tile->name ? tile->name : "misnamed", t != nullptr, t && t->built,
                        tile->transform()->childCount(), engine::Time::frameCount()});
    });
}

class MapTilesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { engine::SceneManager::RegisterScene("MapTilesTest", buildScene); }
    void SetUp() override { seen.clear(); }
    // Looked up anew on each call, because every SceneFixture builds its own scene and a kept
    // pointer would belong to the previous one.
    MapTiles* ring() { return MapTiles::Find(); }
    GameObject* player() { return GameObject::Find("Player"); }
};
}  // namespace

TEST_F(MapTilesTest, RingOfNamedTilesAroundTheOrigin) {
    testing_support::SceneFixture fx("MapTilesTest");
    ASSERT_TRUE(fx.stepUntil([&] { return ring()->complete(); }, 60));
    const TileId o = TileId::Containing(kVaduz);
    // Two tiles each way from the centre give 5 x 5 = 25.
    ASSERT_EQ(ring()->tiles().size(), 25u);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            TileId t{17, o.x + dx, o.y + dy};
            GameObject* obj = GameObject::Find("Map/" + t.name());
            ASSERT_NE(obj, nullptr) << t.name();
            auto pos = obj->transform()->position();
            const double side = ring()->projection().tileSceneSize();
            // East is +x, north is +z; tile rows count southwards.
            EXPECT_NEAR(pos.x, dx * side, 1e-2);
            EXPECT_NEAR(pos.z, -dy * side, 1e-2);
            EXPECT_NE(GameObject::Find("Map/" + t.name() + "/Buildings"), nullptr);
            EXPECT_NE(GameObject::Find("Map/" + t.name() + "/Roads"), nullptr);
            EXPECT_NE(GameObject::Find("Map/" + t.name() + "/Cafe " + std::to_string(t.x)), nullptr);
        }
    // Compared exactly, unlike the neighbours: the tile that contains the origin is the zero point
    // of the scene, so its position carries no rounding.
    EXPECT_EQ(GameObject::Find("Map/" + o.name())->transform()->position(), engine::Vector3(0, 0, 0));
    // The polygon without area costs one log line. The ring still completes with it, as the wait
    // above shows.
    EXPECT_TRUE(fx.logged("map tile " + TileId{17, o.x - 1, o.y}.name() + ": 1 polygons could not be triangulated"));
    // An OpenStreetMap feed shows its attribution.
    EXPECT_NE(GameObject::Find("MapAttribution/Attribution"), nullptr);
}

TEST_F(MapTilesTest, HookRunsOnTheNewTileBeforeItsFeatures) {
    testing_support::SceneFixture fx("MapTilesTest");
    ASSERT_TRUE(fx.stepUntil([&] { return ring()->complete(); }, 60));
    // One record a tile: a repeated call of the hook would push the count past 25.
    ASSERT_EQ(seen.size(), 25u);
    for (const Seen& s : seen) {
        EXPECT_NE(s.name, "misnamed");
        EXPECT_TRUE(s.hasTile);
        // The flag and the child count together show that the hook comes before the meshes, so
        // game code can prepare the tile while it is still empty.
        EXPECT_FALSE(s.built);
        EXPECT_EQ(s.children, 0);
    }
    // Nearest first: the origin tile opens the sequence.
    EXPECT_EQ(seen[0].name, TileId::Containing(kVaduz).name());
}

TEST_F(MapTilesTest, WalkingBuildsAheadAndDropsBehind) {
    testing_support::SceneFixture fx("MapTilesTest");
    ASSERT_TRUE(fx.stepUntil([&] { return ring()->complete(); }, 60));
    const TileId o = TileId::Containing(kVaduz);
    const float side = static_cast<float>(ring()->projection().tileSceneSize());
    // One tile east: the ring keeps its old western column (one tile of margin).
    player()->transform()->localPosition = {side, 0, 0};
    // complete() can still hold for the old ring until a frame has seen the player's new position.
    // Without this step the wait below could end before anything was requested.
    fx.step();
    ASSERT_TRUE(fx.stepUntil([&] { return ring()->complete(); }, 60));
    // The centre is now column +1, so the ring needs columns -1 to 3. The margin also keeps column
    // -2, which makes 6 columns x 5 rows = 30.
    EXPECT_EQ(ring()->tiles().size(), 30u);
    // Four tiles east: everything west of o.x + 1 has left.
    player()->transform()->localPosition = {4 * side, 0, 0};
    fx.step();
    ASSERT_TRUE(fx.stepUntil([&] { return ring()->complete(); }, 60));
    fx.step();  // destroyed objects leave at the end of the frame
    // With the centre at column +4, the ring starts at 4 - 2 = 2 and the margin reaches one
    // further, to 1.
    for (auto& [id, e] : ring()->tiles()) EXPECT_GE(id.x, o.x + 1) << id.name();
    // Leaving the ring's table is not enough: the tile's object has to be gone from the scene too.
    EXPECT_EQ(GameObject::Find("Map/" + o.name()), nullptr);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = 2; dx <= 6; ++dx) EXPECT_TRUE(ring()->tiles().count(TileId{17, o.x + dx, o.y + dy}));
}

TEST_F(MapTilesTest, MeshesArriveOnAFixedFrameUnderTheManualClock) {
    std::string dumps[2];
    for (auto& dump : dumps) {
        // SetUp runs once for the whole test, but this loop builds two scenes.
        seen.clear();
        testing_support::SceneFixture fx("MapTilesTest");
        std::map<std::string, long> builtAt;
        // A fixed number of frames, not a wait for completion, so that both runs are dumped at the
        // same frame.
        for (int i = 0; i < 20; ++i) {
            fx.step();
            // A tile whose job is gone has had its result applied. Only the first such frame is
            // kept, as later passes find the name already there.
            for (auto& [id, e] : ring()->tiles())
                if (!e.job && !builtAt.count(id.name())) builtAt[id.name()] = engine::Time::frameCount();
        }
        // Has to stop the test here: operator[] below would turn a missing tile into frame 0.
        ASSERT_EQ(builtAt.size(), 25u);
        // The frame depends on when the tile was prepared and not on how fast its job ran. With a
        // delay of 4, for example, a tile prepared on frame 3 is built on frame 7.
        for (const Seen& s : seen) EXPECT_EQ(builtAt[s.name], s.frame + ring()->applyDelayFrames) << s.name;
        std::ostringstream out;
        DumpMap(out);
        dump = out.str();
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_NE(dumps[0].find("map source=fixture osm=true origin="), std::string::npos) << dumps[0];
    EXPECT_NE(dumps[0].find("buildings=1 pois=1"), std::string::npos) << dumps[0];
}

TEST_F(MapTilesTest, BuildingsStandAtTheirShareOfTheirHeight) {
    testing_support::SceneFixture fx("MapTilesTest");
    // Set before the ring is complete, so the meshes are built with this share.
    ring()->buildingHeightScale = 0.5f;
    ASSERT_TRUE(fx.stepUntil([&] { return ring()->complete(); }, 60));
    fx.step();
    GameObject* buildings = GameObject::Find("Map/" + TileId::Containing(kVaduz).name() + "/Buildings");
    ASSERT_NE(buildings, nullptr);
    auto* r = buildings->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    // The fixture's building is 12 m tall; its footprint keeps its size.
    EXPECT_NEAR(r->bounds().max().y, 6, 1e-3);
    // The width goes through the projection's scale from Mercator units to scene units. The height
    // does not: 12 x 0.5 = 6.
    EXPECT_NEAR(r->bounds().size().x, 20 * ring()->projection().scale(), 0.05);
}

TEST(MapTilesSettings, BadSettingsAreRefusedWithAReason) {
    testing_support::SceneFixture fx;
    auto* tiles = GameObject::Create("Map")->AddComponent<MapTiles>();
    // Latitude ends at 90. The refused call must leave the component without an origin, not with a
    // half-set one.
    EXPECT_THROW(tiles->SetOrigin({91, 0}), std::invalid_argument);
    EXPECT_FALSE(tiles->hasOrigin());
    auto* small = GameObject::Create("Map2")->AddComponent<MapTiles>();
    small->ringRadius = 1;  // short of the camera's horizon
    // The fields are plain members, so a bad value is noticed and replaced during a frame, not on
    // assignment.
    fx.step();
    EXPECT_EQ(small->ringRadius, MapTiles::kMinRingRadius);
    EXPECT_TRUE(fx.logged("MapTiles.ringRadius is 1: it takes 2 .. 6"));
    // One value below the range, one above it, and NaN, which fails every comparison: had it
    // stayed in place, both checks below would fail.
    for (float bad : {0.0f, 1.5f, std::nanf("")}) {
        small->buildingHeightScale = bad;
        fx.step();
        EXPECT_GE(small->buildingHeightScale, MapTiles::kMinBuildingHeightScale);
        EXPECT_LE(small->buildingHeightScale, 1.0f);
    }
    EXPECT_TRUE(fx.logged("MapTiles.buildingHeightScale is 0: it takes 0.1 .. 1"));
}

TEST_F(MapTilesTest, AccessTokenIsDrawnOnlyWhenConfigured) {
    {
        // None configured: nothing drawn, so the game's random sequence is untouched.
        testing_support::SceneFixture fx;
        fx.step();
        // Taken after a first frame, so the comparison covers just the loading of the map scene
        // and its first step.
        const auto before = engine::Random::GetState();
        engine::SceneManager::LoadScene("MapTilesTest");
        fx.step();
        EXPECT_EQ(ring()->accessToken(), "");
        const auto after = engine::Random::GetState();
        EXPECT_EQ(before.state, after.state);
    }
    // The configuration is shared by the whole process. It is filled before the scenes load and
    // emptied right after the draws, so other tests find no tokens.
    mapkit::Config().accessTokens = {"tok-a", "tok-b", "tok-c"};
    std::string drawn[2];
    for (auto& token : drawn) {
        testing_support::SceneFixture fx("MapTilesTest");
        token = ring()->accessToken();
    }
    mapkit::Config().accessTokens.clear();
    EXPECT_NE(drawn[0], "");
    EXPECT_TRUE(drawn[0] == "tok-a" || drawn[0] == "tok-b" || drawn[0] == "tok-c") << drawn[0];
    EXPECT_EQ(drawn[0], drawn[1]);  // the same seed, the same token
}

namespace {
// The ring on a real map source at `where`.
std::shared_ptr<mapkit::MapSource> realSource;
// Scene builders are registered as functions that take only the scene, so the origin and the
// source reach buildRealScene through these variables.
GeoCoordinate realOrigin;
void buildRealScene(engine::Scene&) {
    auto* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    cam->transform()->localPosition = {0, 100, -100};
    cam->transform()->LookAt(engine::Vector3{0, 0, 0});
    auto* tiles = GameObject::Create("Map")->AddComponent<MapTiles>();
    // The feed's function holds its own share of the source, so it stays valid when the next
    // dumpRealMap call replaces the variable.
    auto source = realSource;
    tiles->SetFeed(MakeTileFeed(source->name(), source->name().starts_with("osm"), [source](TileId t) {
        auto f = source->LoadTile(t);
        // A tile that fails to load becomes an empty one, and the ring can still complete.
        return f ? std::move(*f) : TileFeatures{};
    }));
    tiles->SetOrigin(realOrigin);
}

// Runs a whole scene and returns only its text, so two maps can be compared after their scenes are
// gone. A timeout comes back as text because a fatal gtest assertion needs a function returning
// void; callers then fail on the missing entries.
std::string dumpRealMap(GeoCoordinate where, std::shared_ptr<mapkit::MapSource> source) {
    realSource = std::move(source);
    realOrigin = where;
    engine::SceneManager::RegisterScene("MapTilesReal", buildRealScene);
    testing_support::SceneFixture fx("MapTilesReal");
    if (!fx.stepUntil([] { return MapTiles::Find()->complete(); }, 120)) return "ring incomplete";
    std::ostringstream out;
    DumpMap(out);
    return out.str();
}
}  // namespace

TEST(MapTilesOnRealData, VaduzHoldsItsStreetsBuildingsAndPlaces) {
    testing_support::TempDir dir;
    auto opened = testing_support::OpenShippedExtract(dir.path());
    ASSERT_TRUE(opened) << opened.message();
    const std::string dump = dumpRealMap(kVaduz, *opened);
    EXPECT_NE(dump.find("map source=osm:liechtenstein.osm.pbf osm=true"), std::string::npos) << dump;
    int tiles = 0, withBuildings = 0, withRoads = 0;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("tile ")) continue;
        ++tiles;
        // The surrounding spaces pin the whole field, so only a count of exactly zero matches.
        if (line.find(" buildings=0 ") == std::string::npos) ++withBuildings;
        if (line.find(" roads=0 ") == std::string::npos) ++withRoads;
    }
    EXPECT_EQ(tiles, 25);
    EXPECT_GE(withBuildings, 20);
    EXPECT_GE(withRoads, 20);
    // Supply points named after the real places of the town centre.
    for (const char* place : {"Rathaus Vaduz", "Kunstmuseum Liechtenstein"})
        EXPECT_NE(dump.find(std::string("name=\"") + place + "\""), std::string::npos) << place;
}

TEST(MapTilesOnRealData, VaduzNamesItsStreetsAndPlacesOnceATile) {
    testing_support::TempDir dir;
    auto opened = testing_support::OpenShippedExtract(dir.path());
    ASSERT_TRUE(opened) << opened.message();
    const std::string dump = dumpRealMap(kVaduz, *opened);
    const std::string centre = TileId::Containing(kVaduz).name();
    // label TILE kind=K text="T" position=(x, y, z) priority=P
    std::map<std::string, std::set<std::string>> byTile;
    std::map<std::string, std::string> kindOf;
    int labels = 0;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("label ")) continue;
        ++labels;
        const std::string tile = line.substr(6, line.find(' ', 6) - 6);
        const size_t t = line.find("text=\"") + 6;
        const std::string text = line.substr(t, line.find('"', t) - t);
        // insert reports false for a text already in the set. The sets are kept by tile, so a
        // street crossing two tiles may be named in both.
        EXPECT_TRUE(byTile[tile].insert(text).second) << text << " twice in " << tile;
        if (tile == centre) kindOf[text] = line.substr(line.find("kind=") + 5, line.find(' ', line.find("kind=")) - line.find("kind=") - 5);
        EXPECT_NE(line.find(" position=("), std::string::npos) << line;
    }
    EXPECT_GE(labels, 100);
    // The old town's pedestrian street, the main road past it, the town hall (a supply point).
    EXPECT_EQ(kindOf["St\u00e4dtle"], "street") << dump;
    EXPECT_EQ(kindOf["\u00c4ulestrasse"], "street");
    EXPECT_EQ(kindOf["Rathaus Vaduz"], "place");
}

TEST(MapTilesOnRealData, TheProceduralTownIsTheSameEveryRun) {
    const GeoCoordinate paris{48.8566, 2.3522};
    const std::string first = dumpRealMap(paris, MakeProceduralSource());
    EXPECT_NE(first.find("map source=procedural osm=false"), std::string::npos) << first;
    EXPECT_NE(first.find("poi "), std::string::npos);
    EXPECT_NE(first.find(" kind=street text="), std::string::npos) << "the town names its streets";
    // The second run gets a newly made source, so nothing cached in the first can make the texts
    // agree.
    EXPECT_EQ(first, dumpRealMap(paris, MakeProceduralSource()));
}
