// Each map tile's own animal: the 80-in-100 draw, the origin tile's shift, and animals that come
// back unchanged, or not at all, when the map is built again in the same run.
#include "engine/core/game_object.h"
#include "engine/random/random.h"
#include "engine/scene/scene_manager.h"
#include "game/map/map_animal_templates.h"
#include "game/map/map_tile_animals.h"
#include "game/map/simple_animal.h"
#include "game/map/touch_range.h"
#include "game/scenes/map_scene_animals.h"
#include "kits/mapkit/tile_feed.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {
using engine::GameObject;
using engine::Vector3;
using game::GameDataManager;
using game::MapTileAnimals;
using game::MarkerType;
using game::SimpleAnimal;
using testing_support::GameDataFixture;

// Both builds of the ring in a test use this one origin, so the tiles get the same names again,
// and those names are the keys of the animal records.
constexpr mapkit::GeoCoordinate kVaduz{47.1410, 9.5209};

// The player stands at the default position and the tiles follow it by tag. The feed answers each
// request with features that carry nothing but the tile's id, so the tests need no real map data.
void buildRingScene(engine::Scene&) {
    GameObject::Create("Player")->setTag("Player");
    auto* tiles = GameObject::Create("Map")->AddComponent<mapkit::MapTiles>();
    tiles->followTag = "Player";
    tiles->SetFeed(mapkit::MakeTileFeed("empty", false, [](mapkit::TileId t) {
        mapkit::TileFeatures f;
        f.tile = t;
        return f;
    }));
    tiles->SetOrigin(kVaduz);
    game::AddMapAnimals(tiles);
}

// What a player sees of a tile's animal.
struct Seen {
    // Holds the object's name as instantiated, "(Clone)" suffix included.
    std::string templ;
    Vector3 position;
    int level;
    std::string uniqueId;
    // Memberwise and exact, floats included: a rebuilt animal must stand at precisely the same
    // position to compare equal.
    bool operator==(const Seen&) const = default;
};

class TileAnimalsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        game::RegisterMapAnimalTemplates();
        engine::SceneManager::RegisterScene("TileAnimalsRing", buildRingScene);
        engine::SceneManager::RegisterScene("TileAnimalsPlain", [](engine::Scene&) {});
        engine::SceneManager::RegisterScene("TileAnimalsPark", [](engine::Scene&) {});
    }
    void SetUp() override {
        // Runs before the fixture is built, so that no tile finds a record left by an earlier
        // test.
        GameDataManager::ResetForNewRun();
        data = std::make_unique<GameDataFixture>();
        data->gdm();
    }
    void TearDown() override { data.reset(); }

    void load(const std::string& scene) {
        engine::SceneManager::LoadScene(scene);
        data->scene().step();
    }
    // A failed ASSERT here leaves only this helper; the calling test carries on.
    void loadRing() {
        load("TileAnimalsRing");
        ASSERT_TRUE(data->scene().stepUntil([] { return mapkit::MapTiles::Find()->complete(); }, 60));
    }
    std::map<std::string, game::SimpleAnimalDate>& records() { return data->gdm().pokemon; }
    // The animals standing on the ring's tiles, by tile name.
    static std::map<std::string, Seen> animalsOnTiles() {
        std::map<std::string, Seen> seen;
        for (auto& [id, entry] : mapkit::MapTiles::Find()->tiles()) {
            for (auto& child : entry.object->children()) {
                auto* animal = child->GetComponent<SimpleAnimal>();
                if (!animal) continue;
                // A second animal is reported as a failure, then overwrites the first in the
                // result.
                EXPECT_EQ(seen.count(entry.object->name), 0u) << "two animals on " << entry.object->name;
                seen[entry.object->name] = {child->name, child->transform()->position(),
                                            animal->pokemonInfo->PokemonLevel(), animal->pokemonInfo->UniqueID()};
            }
        }
        return seen;
    }
    // Tiles made by hand in a plain scene: `count` of them in a row away from the origin.
    std::vector<MapTileAnimals*> drawTiles(int count) {
        std::vector<MapTileAnimals*> out;
        for (int i = 0; i < count; ++i) {
            auto* tile = GameObject::Create("tile_17_" + std::to_string(i) + "_0");
            // The z of 500 keeps even tile 0 away from (0, 0, 0), where an animal would be
            // shifted.
            tile->transform()->localPosition = {static_cast<float>(i) * 200, 0, 500};
            auto* step = tile->AddComponent<MapTileAnimals>();
            // Makes the draw at once, without waiting for a frame; the tile's name, set above, is
            // the key its record is found by afterwards.
            step->Step(game::MapAnimalTemplates(), tile->transform()->position());
            out.push_back(step);
        }
        return out;
    }

    // Held by pointer so that a test can drop it and build a new one midway, as the seeded draws
    // do.
    std::unique_ptr<GameDataFixture> data;
};
}  // namespace

TEST_F(TileAnimalsTest, EachRingTileHoldsItsDrawnAnimal) {
    loadRing();
    auto& ring = *mapkit::MapTiles::Find();
    EXPECT_EQ(ring.Animals, game::MapAnimalTemplates());
    ASSERT_EQ(ring.tiles().size(), 25u);
    // Tiles that drew nothing are recorded too, as NONE, hence one record per tile.
    ASSERT_EQ(records().size(), 25u);
    auto seen = animalsOnTiles();
    for (auto& [id, entry] : ring.tiles()) {
        const std::string& name = entry.object->name;
        const auto& record = records().at(name);
        EXPECT_EQ(entry.object->GetComponent<MapTileAnimals>()->animals, ring.Animals);
        if (record.markerType == MarkerType::NONE) {
            EXPECT_EQ(seen.count(name), 0u) << name;
            continue;
        }
        ASSERT_EQ(seen.count(name), 1u) << name;
        Vector3 expected = entry.object->transform()->position();
        if (expected == Vector3(0, 0, 0)) expected += Vector3{10, 0, 10};
        EXPECT_EQ(record.position, expected) << name;
        EXPECT_EQ(seen[name].position, expected) << name;
        // A record with pokemon_id 7 must have produced an object named "Animal7(Clone)".
        EXPECT_EQ(seen[name].templ, "Animal" + std::to_string(record.pokemon_id) + "(Clone)");
        EXPECT_EQ(record.nameSet, name);
        EXPECT_EQ(record.pokemonInfo->ID(), record.pokemon_id);
        GameObject* cat = entry.object->GetComponent<MapTileAnimals>()->PokemonPrefab.get();
        ASSERT_NE(cat, nullptr);
        EXPECT_EQ(cat->GetComponent<game::TouchRange>()->pokemonInfo, record.pokemonInfo);
        // The animal carries its tile's name as the key back to its own record.
        EXPECT_EQ(cat->GetComponent<SimpleAnimal>()->recordKey, name);
    }
}

TEST_F(TileAnimalsTest, OnlyTheTileAtTheOriginShiftsItsAnimal) {
    load("TileAnimalsPlain");
    // Only an exact origin counts: half a unit off already stays put, and so does (-207, 0, 207),
    // whose components add up to zero.
    struct Case {
        Vector3 tile;
        Vector3 animal;
    } cases[] = {
        {{0, 0, 0}, {10, 0, 10}},
        {{0, 0, 0.5f}, {0, 0, 0.5f}},
        {{-207, 0, 207}, {-207, 0, 207}},
    };
    int n = 0;
    for (const Case& c : cases) {
        auto* tile = GameObject::Create("tile_17_shift_" + std::to_string(n++));
        tile->transform()->localPosition = c.tile;
        auto* step = tile->AddComponent<MapTileAnimals>();
        // Called directly rather than through Step, so the 80-in-100 draw cannot leave a case
        // without an animal.
        GameObject* cat = step->createAnimals(game::MapAnimalTemplates(), c.tile);
        ASSERT_NE(cat, nullptr);
        EXPECT_EQ(cat->transform()->position(), c.animal);
        EXPECT_EQ(records().at(tile->name).position, c.animal);
        EXPECT_EQ(records().at(tile->name).markerType, MarkerType::POKEMON);
    }
}

// The draw comes from the engine's seeded generator: 80 in 100 tiles get an animal, of any of
// the 21 templates; the same seed draws the same tiles.
TEST_F(TileAnimalsTest, EightyInAHundredNewTilesGetAnimal) {
    constexpr int kTiles = 400;
    auto draw = [&](uint64_t seed) {
        // The tile names repeat from one draw to the next, so each draw needs a fresh run;
        // otherwise the tiles would meet the records of the previous one.
        TearDown();
        SetUp();
        load("TileAnimalsPlain");
        // Seeded after the scene is loaded, so that random numbers used while loading cannot move
        // the sequence the tiles draw from.
        engine::Random::InitState(seed);
        std::vector<bool> got;
        std::set<int> templates;
        for (MapTileAnimals* tile : drawTiles(kTiles)) {
            const auto& record = records().at(tile->gameObject()->name);
            const bool live = record.markerType == MarkerType::POKEMON;
            EXPECT_EQ(tile->transform()->childCount(), live ? 1 : 0);
            if (live) {
                templates.insert(record.pokemon_id);
            } else {
                EXPECT_FALSE(record.pokemonInfo);
            }
            got.push_back(live);
        }
        EXPECT_EQ(templates.size(), 21u);
        return got;
    };
    auto first = draw(11);
    const auto live = std::count(first.begin(), first.end(), true);
    // 400 tiles at 80 in 100 give 320 on average with a standard deviation of 8 (the root of 400 ×
    // 0.8 × 0.2), so the bounds lie 30, or almost four deviations, to either side.
    EXPECT_GE(live, 290);
    EXPECT_LE(live, 350);
    // Compares which tiles got an animal, not which template each one drew.
    EXPECT_EQ(draw(11), first);
    EXPECT_NE(draw(12), first);
}

// Back from the park, the map shows every animal where it stood with the same statistics; the
// tiles that drew none stay empty, and so does a tile whose animal was tapped.
TEST_F(TileAnimalsTest, ReloadBringsBackTheSameAnimals) {
    loadRing();
    auto before = animalsOnTiles();
    // One animal is tapped away below, and at least one more must remain for the comparison to
    // mean anything.
    ASSERT_GE(before.size(), 2u);
    ASSERT_LT(before.size(), 25u) << "seed 1 is expected to leave some tile empty";
    const std::string tapped = before.begin()->first;
    // Changes the record to NONE, which is what the second build of the map goes by.
    GameObject::Find("Map/" + tapped)->GetComponent<MapTileAnimals>()->PokemonPrefab->GetComponent<SimpleAnimal>()->MarkRecordNone();

    load("TileAnimalsPark");
    // Gone with their scene, but still standing in the run's records.
    for (auto& [name, seen] : before)
        EXPECT_EQ(records().at(name).markerType, name == tapped ? MarkerType::NONE : MarkerType::POKEMON) << name;
    data->scene().stepSeconds(5);  // a fresh draw now would stamp other unique ids
    loadRing();

    auto after = animalsOnTiles();
    before.erase(tapped);
    // Comparing whole maps catches both directions: a lost or altered animal, and a new one on a
    // tile that was empty or tapped.
    EXPECT_EQ(after, before);
    // Still 25: the second build found the records by tile name instead of adding its own.
    EXPECT_EQ(records().size(), 25u);
}
