// The avatar's spawner: its slowing schedule, where it places an animal, what blocks it, the
// despawn of an animal left behind, and records that stop blocking once their animal is gone.
#include "engine/core/game_object.h"
#include "engine/random/random.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "game/map/map_animal_templates.h"
#include "game/map/map_tile_animals.h"
#include "game/map/move_avatar_simple.h"
#include "game/map/simple_animal.h"
#include "game/map/touch_range.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
using engine::GameObject;
using engine::Vector3;
using game::GameDataManager;
using game::MarkerType;
using game::MoveAvatarSimple;
using game::SimpleAnimal;
using game::SimpleAnimalDate;
using testing_support::GameDataFixture;

const Vector3 kStart{400, 0, -300};

// The spawner on its own: the map object (its ring idle) and the avatar root.
void buildSpawnerScene(engine::Scene&) {
    auto* map = GameObject::Create("Map");
    auto* tiles = map->AddComponent<mapkit::MapTiles>();
    tiles->setEnabled(false);
    tiles->Animals = game::MapAnimalTemplates();
    // No location source: the avatar stands where it is put, and only the spawner acts.
    auto* avatar = GameObject::Create("Avatar");
    avatar->transform()->localPosition = kStart;
    auto* mover = avatar->AddComponent<MoveAvatarSimple>();
    mover->avatarFigure = GameObject::Create("Figure", avatar->transform());
    mover->map = tiles;
}

struct Spawn {
    float seconds;  // since the scene was loaded
    Vector3 at;
};

class AnimalSpawnerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        game::RegisterMapAnimalTemplates();
        engine::SceneManager::RegisterScene("SpawnerScene", buildSpawnerScene);
        engine::SceneManager::RegisterScene("SpawnerElsewhere", [](engine::Scene&) {});
    }
    void SetUp() override { freshRun(); }
    // A new run of the game: an empty `pokemon`, a fresh engine.
    void freshRun() {
        data.reset();
        GameDataManager::ResetForNewRun();
        data = std::make_unique<GameDataFixture>();
        data->gdm();
    }
    void TearDown() override { data.reset(); }

    void load(const std::string& scene = "SpawnerScene") {
        // The waits run to minutes: eight game seconds a frame keep the frames few; the timers
        // run on game time, so the schedule is the same.
        engine::Time::setTimeScale(kTimeScale);
        engine::SceneManager::LoadScene(scene);
        data->scene().step();
        loadedAt = engine::Time::timeAsDouble();
    }
    MoveAvatarSimple* avatar() { return data->scene().find<MoveAvatarSimple>(); }
    GameObject* animal() { return avatar()->PokemonPrefab.get(); }
    std::map<std::string, SimpleAnimalDate>& records() { return data->gdm().pokemon; }
    void moveAvatar(Vector3 by) { avatar()->transform()->setPosition(avatar()->transform()->position() + by); }
    float sinceLoad() const { return static_cast<float>(engine::Time::timeAsDouble() - loadedAt); }
    // Steps until the spawner places an animal, at most `seconds`.
    std::optional<Spawn> nextSpawn(float seconds) {
        GameObject* before = animal();
        const int frames = static_cast<int>(seconds * engine::Runtime::kTicksPerSecond / kTimeScale) + 1;
        if (!data->scene().stepUntil([&] { return animal() && animal() != before; }, frames)) return std::nullopt;
        return Spawn{sinceLoad(), animal()->transform()->position()};
    }
    void addRecord(const std::string& key, Vector3 at, MarkerType type) {
        records()[key] = SimpleAnimalDate{0, "elsewhere", type, at, nullptr};
    }

    static constexpr float kTimeScale = 8;
    static constexpr float kFrameSeconds = kTimeScale / engine::Runtime::kTicksPerSecond;
    std::unique_ptr<GameDataFixture> data;
    double loadedAt = 0;
};

// Everything one placement ties together comes from one draw of the template.
void expectOneDraw(GameObject* copy, const std::map<std::string, SimpleAnimalDate>& records) {
    auto* label = copy->GetComponent<SimpleAnimal>();
    ASSERT_NE(label, nullptr);
    const int id = label->pokemon_id;
    ASSERT_TRUE(label->pokemonInfo);
    EXPECT_EQ(copy->name, "Animal" + std::to_string(id) + "(Clone)");
    EXPECT_EQ(label->pokemonInfo->ID(), id);
    ASSERT_TRUE(label->pokemonInfo->pokemondata);
    EXPECT_EQ(label->pokemonInfo->Name(), label->pokemonInfo->pokemondata->name.get());
    EXPECT_EQ(label->pokemonInfo->pokemondata->id.get(), id);
    EXPECT_EQ(copy->GetComponent<game::TouchRange>()->pokemonInfo, label->pokemonInfo);
    auto record = records.find(label->recordKey);
    ASSERT_NE(record, records.end());
    EXPECT_EQ(record->second.pokemon_id, id);
    EXPECT_EQ(record->second.pokemonInfo, label->pokemonInfo);
    EXPECT_EQ(record->second.nameSet, "Avatar");
    EXPECT_EQ(record->second.position, copy->transform()->position());
}
}  // namespace

TEST_F(AnimalSpawnerTest, FirstAnimalTenSecondsAfterLoadNearTheAvatar) {
    load();
    auto spawn = nextSpawn(12);
    ASSERT_TRUE(spawn);
    EXPECT_NEAR(spawn->seconds, 10, kFrameSeconds);
    EXPECT_LE(std::abs(spawn->at.x - kStart.x), 20);
    EXPECT_LE(std::abs(spawn->at.z - kStart.z), 20);
    EXPECT_EQ(spawn->at.y, kStart.y);
    EXPECT_EQ(avatar()->tempPos, spawn->at);
    // A child of the map object, keyed by the whole seconds of play time.
    EXPECT_EQ(animal()->parentObject()->name, "Map");
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().begin()->first, std::to_string(static_cast<int>(engine::Time::time())));
    EXPECT_EQ(records().begin()->second.markerType, MarkerType::POKEMON);
    EXPECT_EQ(avatar()->rangeid, animal()->GetComponent<SimpleAnimal>()->pokemon_id);
    expectOneDraw(animal(), records());
    EXPECT_EQ(avatar()->AddAnimalNumber, 0);
    EXPECT_EQ(avatar()->SpawnNumber, 2);
}

// Walking 150 units on after each spawn leaves nothing near: the waits grow by two minutes, and
// the animal left behind goes in the check that places the next one.
TEST_F(AnimalSpawnerTest, ChecksAtTenThenOneNinetyThenFourNinetySeconds) {
    load();
    std::vector<Spawn> spawns;
    std::vector<std::string> keys;
    const float expected[] = {10, 190, 490};
    for (float at : expected) {
        engine::Ref<GameObject> previous = animal();
        std::string previousKey = previous ? previous->GetComponent<SimpleAnimal>()->recordKey : "";
        auto spawn = nextSpawn(at - sinceLoad() + 2);
        ASSERT_TRUE(spawn) << "no spawn by " << at << " s";
        EXPECT_NEAR(spawn->seconds, at, kFrameSeconds);
        expectOneDraw(animal(), records());
        if (!previousKey.empty()) {
            // Destroyed by the check that placed the new one (gone at the end of that frame),
            // its record let go.
            EXPECT_FALSE(previous);
            EXPECT_EQ(records().at(previousKey).markerType, MarkerType::NONE);
        }
        keys.push_back(animal()->GetComponent<SimpleAnimal>()->recordKey);
        spawns.push_back(*spawn);
        moveAvatar({150, 0, 0});
    }
    EXPECT_EQ(records().size(), 3u);
    EXPECT_EQ(avatar()->SpawnNumber, 4);
    // Each lies within 20 units of where the avatar stood then.
    for (size_t i = 0; i < spawns.size(); ++i) {
        const Vector3 stood = kStart + Vector3{150.0f * static_cast<float>(i), 0, 0};
        EXPECT_LE(std::abs(spawns[i].at.x - stood.x), 20) << i;
        EXPECT_LE(std::abs(spawns[i].at.z - stood.z), 20) << i;
    }
}

TEST_F(AnimalSpawnerTest, RecordsWithinOneHundredUnitsBlock) {
    struct Case {
        const char* what;
        Vector3 offset;
        MarkerType type;
        bool spawns;
    } cases[] = {
        {"near, live", {60, 0, 60}, MarkerType::POKEMON, false},
        {"just inside", {99.5f, 0, 0}, MarkerType::POKEMON, false},
        {"near, let go", {10, 0, 0}, MarkerType::NONE, true},
        {"far, live", {0, 0, 101}, MarkerType::POKEMON, true},
    };
    for (const Case& c : cases) {
        freshRun();
        addRecord("tile_17_1_1", kStart + c.offset, c.type);
        load();
        EXPECT_EQ(nextSpawn(75).has_value(), c.spawns) << c.what;
    }
}

// A tile's animal near the avatar blocks until it is tapped.
TEST_F(AnimalSpawnerTest, TileAnimalBlocksUntilTapped) {
    load();
    auto* tile = GameObject::Create("tile_17_5_5");
    tile->transform()->localPosition = kStart + Vector3{30, 0, 0};
    auto* tileAnimals = tile->AddComponent<game::MapTileAnimals>();
    tileAnimals->animals = game::MapAnimalTemplates();
    GameObject* cat = tileAnimals->createAnimals(tileAnimals->animals, tile->transform()->position());
    ASSERT_NE(cat, nullptr);
    EXPECT_FALSE(nextSpawn(15));  // the check at 10 s found it
    cat->GetComponent<SimpleAnimal>()->MarkRecordNone();
    EXPECT_EQ(records().at("tile_17_5_5").markerType, MarkerType::NONE);
    // A check that placed nothing leaves the count: the next tick checks again.
    auto spawn = nextSpawn(61);
    ASSERT_TRUE(spawn);
    EXPECT_NEAR(spawn->seconds, 70, kFrameSeconds);
}

// The spawner's records are keyed by play time, which no tap finds by name: the animal itself
// lets its record go when it is tapped, caught or left behind, or when the map unloads.
TEST_F(AnimalSpawnerTest, TappedAndCaughtAnimalStopsBlocking) {
    load();
    ASSERT_TRUE(nextSpawn(12));
    GameObject* caught = animal();
    const std::string key = caught->GetComponent<SimpleAnimal>()->recordKey;
    caught->GetComponent<SimpleAnimal>()->MarkRecordNone();  // the tap that opens the encounter
    EXPECT_EQ(records().at(key).markerType, MarkerType::NONE);
    engine::Destroy(caught);  // the encounter's end
    auto next = nextSpawn(200);
    ASSERT_TRUE(next);
    EXPECT_NEAR(next->seconds, 190, kFrameSeconds);
    EXPECT_LE(std::abs(next->at.x - kStart.x), 20);
}

TEST_F(AnimalSpawnerTest, AnimalStillStandingHoldsTheSpawnerWhileNear) {
    load();
    ASSERT_TRUE(nextSpawn(12));
    // Tapped but not caught: its record no longer blocks, but the last animal is still near.
    animal()->GetComponent<SimpleAnimal>()->MarkRecordNone();
    EXPECT_FALSE(nextSpawn(200));  // past the check at 190 s
    EXPECT_EQ(records().size(), 1u);
}

TEST_F(AnimalSpawnerTest, UnloadedAnimalIsGoneAndItsPlaceFreeOnReturn) {
    load();
    ASSERT_TRUE(nextSpawn(12));
    const std::string key = animal()->GetComponent<SimpleAnimal>()->recordKey;
    load("SpawnerElsewhere");
    EXPECT_EQ(records().at(key).markerType, MarkerType::NONE);
    load();
    auto again = nextSpawn(12);
    ASSERT_TRUE(again);
    EXPECT_NEAR(again->seconds, 10, kFrameSeconds);
    EXPECT_EQ(records().size(), 2u);
}
