/*
 * Checks the record classes against a real store on disk: static values from the data set,
 * overridden by what the player saved. The fixture loads the data set once and then opens storage
 * in a temporary folder. Tests write through records, call save() and then restart(), so that what
 * they read next has been through the file and not just memory. Records copy their values when
 * built and write back through the current store, so reading a change made elsewhere takes a newly
 * built record.
 */
#include "game/core/records/records.h"

#include "engine/log/log.h"
#include "engine/random/random.h"
#include "game/core/data_set.h"
#include "support/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

using namespace game;
using engine::Storage;
using kits::GameDataStore;

namespace {

// restart() can be called any number of times in a test: the folder and the parsed data set
// outlive each store, so only the loaded state is replaced.
class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Seeded before anything is loaded, so code that draws from the engine's generator starts
        // from the same state in each test.
        engine::Random::InitState(1);
        auto loaded = LoadDataSet(DefaultDataSetPath());
        ASSERT_TRUE(loaded.ok()) << loaded.message();
        data = *loaded;
        restart();
    }
    void TearDown() override {
        // The store goes before the storage beneath it, and both go before the temporary folder,
        // which is a member and is destroyed after TearDown.
        GameDataStore::Unload();
        Storage::Close();
    }
    // A new run on the same data folder.
    void restart() {
        GameDataStore::Unload();
        ASSERT_TRUE(Storage::Open(dir.path()).ok());
        auto loaded = GameDataStore::Load(data);
        ASSERT_TRUE(loaded.ok()) << loaded.message();
    }
    // Dereferences Current(), so a store must be loaded. Call it afresh after restart() and keep
    // no reference across it, since the old store has been unloaded by then.
    GameDataStore& store() { return *GameDataStore::Current(); }
    // A fatal assertion in a helper returns from the helper alone; the calling test carries on
    // with its next line.
    void save() { ASSERT_TRUE(store().Save().ok()); }

    testing_support::TempDir dir;
    nlohmann::json data;
};

}  // namespace

// These strings and field positions are what saved data and lookups go by. Renaming a constant's
// value, or inserting a field before index 17, 5 or 0 of the tables below, shows up here.
TEST(RecordKeys, ConstantsCarryTheStoreNames) {
    EXPECT_STREQ(GDEItemKeys::pokemonData_Abyssinian_cat_1, "Abyssinian_cat_1");
    EXPECT_STREQ(GDEItemKeys::Experience_40, "40");
    EXPECT_STREQ(GDEItemKeys::PokemonPowerUp_pokemonlevel60, "pokemonlevel60");
    EXPECT_STREQ(GDEItemKeys::TimerList_CDTimer, "CDTimer");
    EXPECT_STREQ(GDESchemaKeys::pokemonData, "pokemonData");
    EXPECT_STREQ(GDEUserData::User_genderKey, "User_gender");
    EXPECT_STREQ(GDETimerData::timeKey, "time");
    EXPECT_STREQ(GDEpokemonDataData::Fields[17].name, "gender_range");
    EXPECT_EQ(GDEMarkerInfoData::Fields[5].type, kits::FieldType::Vector2);
    EXPECT_STREQ(GDETimerListData::Fields[0].memberSchema, "Timer");
}

TEST_F(RecordsTest, ABuiltRecordIsStaticValuesOverriddenBySavedOnes) {
    GDEUserData user(GDEItemKeys::User_User1);
    EXPECT_EQ(user.Key(), "User1");
    EXPECT_EQ(static_cast<int>(user.User_coin), 100);  // static
    EXPECT_EQ(user.User_name.get(), kits::Text{""});
    user.User_coin = 250;
    user.User_name = "Mika";
    save();
    // Without the restart the next record could be served from memory and the test would say
    // nothing about the file.
    restart();
    GDEUserData again(GDEItemKeys::User_User1);
    EXPECT_EQ(static_cast<int>(again.User_coin), 250);
    EXPECT_EQ(again.User_name.get(), "Mika");
    EXPECT_EQ(static_cast<int>(again.User_pokemonball), 20);  // never written: still static
}

TEST_F(RecordsTest, AnUnknownKeyReadsAsZeroValues) {
    GDEpokemonDataData nobody("no-such-cat");
    EXPECT_EQ(static_cast<int>(nobody.id), 0);
    EXPECT_EQ(static_cast<float>(nobody.Weight), 0.0f);
    EXPECT_EQ(nobody.name.get(), std::nullopt);
    // gender_range is compared directly, without get(): list fields are plain optionals here,
    // while single values sit in a wrapper that has get().
    EXPECT_EQ(nobody.gender_range, std::nullopt);
    GDEMarkerInfoData marker("no-such-marker");
    EXPECT_EQ(marker.marker_location.get(), glm::vec2(0, 0));
}

TEST_F(RecordsTest, ANewTimerKeyJoinsItsSchemaAndReadsZero) {
    // The schema has to start empty, or the count of two further down would include timers from
    // the data set.
    EXPECT_TRUE(store().KeysOf(GDESchemaKeys::Timer).empty());
    // Building the record is enough to register its key. No time is ever written for this one, yet
    // it is listed after the restart.
    GDETimerData timer("ChIJ-place-1");
    EXPECT_EQ(static_cast<int>(timer.time), 0);
    GDETimerData second("ChIJ-place-2");
    second.time = 1767225600;
    save();
    restart();
    auto timers = store().AllRecords<GDETimerData>();
    ASSERT_EQ(timers.size(), 2u);
    EXPECT_EQ(timers[0].Key(), "ChIJ-place-1");
    EXPECT_EQ(timers[1].Key(), "ChIJ-place-2");
    // 1767225600 is below the int32 limit of 2147483647, so the cast keeps the value whole.
    EXPECT_EQ(static_cast<int>(timers[1].time), 1767225600);
}

TEST_F(RecordsTest, TemplatesListInTemplateOrder) {
    auto templates = store().AllRecords<GDEpokemonDataData>();
    ASSERT_EQ(templates.size(), 21u);
    // Three things have to agree at each position: the order of the listing, the order of
    // PokemonTemplateKeys and the id stored in the record.
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(templates[i].Key(), PokemonTemplateKeys[i]);
        EXPECT_EQ(static_cast<int>(templates[i].id), i);
        ASSERT_TRUE(templates[i].Weight_range.has_value());
        EXPECT_FALSE(templates[i].Weight_range->empty());
    }
    EXPECT_EQ(store().AllRecords<GDEExperienceData>().size(), 40u);
    EXPECT_EQ(store().AllRecords<GDEPokemonPowerUpData>().back().Key(), "pokemonlevel60");
}

// Writing what a field already holds must not reach the saved table, for every kind of value.
TEST_F(RecordsTest, AnEqualWriteWritesNothing) {
    GDEUserData user(GDEItemKeys::User_User1);
    GDEpokemonDataData cat(GDEItemKeys::pokemonData_Russian_Blue_1);
    GDEMarkerInfoData marker(GDEItemKeys::MarkerInfo_markerInfo);
    // Written and saved first, so the vector case below compares against a value that is already
    // stored and the loop starts with nothing pending.
    marker.marker_location = glm::vec2(8.5f, 47.1f);
    save();
    // The lambdas hold the records by reference and run in the loop, not here. The text case
    // builds a new string from the same characters, so equality has to go by content.
    struct Case {
        const char* name;
        std::function<void()> write;
    } cases[] = {
        {"int", [&] { user.User_coin = 100; }},
        {"int by +=", [&] { user.User_coin += 0; }},
        {"float", [&] { cat.Weight = 0.0f; }},
        {"text", [&] { cat.name = std::string(cat.name->c_str()); }},
        {"vector within the engine's tolerance", [&] { marker.marker_location = glm::vec2(8.5f, 47.1f + 1e-6f); }},
    };
    for (const auto& c : cases) {
        c.write();
        // Nothing is saved between cases, so a change left pending by one also fails those after
        // it; the first name reported is the culprit.
        EXPECT_EQ(store().PendingChanges(), 0u) << c.name;
    }
    user.User_coin = 101;
    cat.name = kits::Text{};  // null differs from any text
    // One change for the coins, 100 to 101, and one for the name.
    EXPECT_EQ(store().PendingChanges(), 2u);
}

TEST_F(RecordsTest, RecordsAreViewsThatShareOnlyTheStore) {
    GDEUserData a(GDEItemKeys::User_User1);
    GDEUserData b(GDEItemKeys::User_User1);
    a.User_coin = 7;
    EXPECT_EQ(static_cast<int>(b.User_coin), 100);  // b's own copy
    // A record built after the write sees 7 although nothing was saved: unsaved writes are already
    // visible through the store.
    EXPECT_EQ(static_cast<int>(GDEUserData(GDEItemKeys::User_User1).User_coin), 7);
}

TEST_F(RecordsTest, ACopiedRecordWritesUnderItsOwnKey) {
    std::vector<GDETimerData> timers;
    // Growing the vector moves the records to new addresses, so a field that kept a pointer to its
    // old record would write to the wrong place.
    for (int i = 0; i < 20; ++i) timers.emplace_back("place-" + std::to_string(i));  // reallocates
    for (int i = 0; i < 20; ++i) timers[i].time = 1000 + i;
    GDETimerData copy = timers[3];
    // The copy still carries the key place-3, so 5 replaces the 1003 written through timers[3].
    copy.time = 5;
    save();
    restart();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(static_cast<int>(GDETimerData("place-" + std::to_string(i)).time), i == 3 ? 5 : 1000 + i);
}

TEST_F(RecordsTest, ListsReachTheStoreOnlyThroughTheirSetOperation) {
    GDETimerListData list(GDEItemKeys::TimerList_CDTimer);
    ASSERT_TRUE(list.timerlist.has_value());
    EXPECT_TRUE(list.timerlist->empty());
    list.timerlist->push_back(GDETimerData("p1"));
    EXPECT_EQ(store().PendingChanges(), 1u);  // only the registration of "p1"
    list.Set_timerlist();
    save();
    list.Set_timerlist();  // written as a whole without comparison; the store sees it unchanged
    EXPECT_EQ(store().PendingChanges(), 0u);
    // The new entry stays in this record's own vector, because Set_timerlist() is not called
    // again. The reread list therefore holds p1 alone.
    list.timerlist->push_back(GDETimerData("p2"));
    restart();
    GDETimerListData reread(GDEItemKeys::TimerList_CDTimer);
    ASSERT_EQ(reread.timerlist->size(), 1u);
    EXPECT_EQ(reread.timerlist->front().Key(), "p1");
}

TEST_F(RecordsTest, MarkerLogEntriesShareOneItemAndReadBackAsTheLastWrite) {
    GDEMarkerInfoListData log(GDEItemKeys::MarkerInfoList_markerStateList);
    for (int spawn = 1; spawn <= 2; ++spawn) {
        // Both rounds build a record on the same key, so the second round overwrites m1 with m2 in
        // the store.
        GDEMarkerInfoData info(GDEItemKeys::MarkerInfo_markerInfo);
        info.marker_id = fmt::format("m{}", spawn);
        info.CD_Time = spawn;
        info.marker_location = glm::vec2(spawn, -spawn);
        log.markerlist->push_back(info);
        log.Set_markerlist();
        save();
    }
    // A list is saved as references to items, not as their values. Two pushes of one item give two
    // equal references, and both resolve to whatever that item holds last.
    EXPECT_EQ(store().GetSaved("markerStateList", "markerlist", kits::KeyList{}),
              (kits::KeyList{{"markerInfo", "markerInfo"}}));
    restart();
    GDEMarkerInfoListData reread(GDEItemKeys::MarkerInfoList_markerStateList);
    ASSERT_EQ(reread.markerlist->size(), 2u);
    for (const auto& entry : *reread.markerlist) {
        EXPECT_EQ(entry.marker_id.get(), "m2");
        EXPECT_EQ(static_cast<int>(entry.CD_Time), 2);
        EXPECT_EQ(entry.marker_location.get(), glm::vec2(2, -2));
    }
}

TEST_F(RecordsTest, ResetsDropSavedValuesAndReloadStaticOnes) {
    GDEUserData user(GDEItemKeys::User_User1);
    user.User_coin = 1;
    user.LureCount = 9;
    save();
    user.Reset_User_coin();
    EXPECT_EQ(static_cast<int>(user.User_coin), 100);
    // Resetting one field leaves its neighbours alone: LureCount keeps the 9.
    EXPECT_EQ(static_cast<int>(user.LureCount), 9);
    save();
    restart();
    // The saved entry itself is gone, rather than being overwritten with the static 100, so a
    // later change to the static value would reach the player.
    EXPECT_FALSE(store().HasSaved("User1", "User_coin"));
    EXPECT_TRUE(store().HasSaved("User1", "LureCount"));

    GDETimerData timer("placeX");
    timer.time = 3;
    save();
    timer.ResetAll();
    EXPECT_EQ(static_cast<int>(timer.time), 0);
    EXPECT_TRUE(store().KeysOf(GDESchemaKeys::Timer).empty());  // deregistered
    save();
    restart();
    EXPECT_FALSE(store().HasSaved("placeX", "time"));
}

TEST_F(RecordsTest, SaveToDictHoldsSchemaAndEveryField) {
    GDEpokemonDataData cat(GDEItemKeys::pokemonData_Japanese_Bobtail_1);
    auto dict = cat.SaveToDict();
    // The one extra entry is the schema name, stored beside the fields under SchemaKey.
    EXPECT_EQ(dict.size(), 1 + std::size(GDEpokemonDataData::Fields));
    EXPECT_EQ(dict[GameDataStore::SchemaKey], kits::FieldValue{kits::Text{"pokemonData"}});
    EXPECT_EQ(dict["id"], kits::FieldValue{int32_t{9}});
    EXPECT_EQ(dict["gender_range"], kits::FieldValue{kits::IntList{{1}}});
}

TEST_F(RecordsTest, ClonesLiveUnderFreshKeys) {
    GDETimerListData list(GDEItemKeys::TimerList_CDTimer);
    GDETimerData t("p1");
    t.time = 42;
    list.timerlist->push_back(t);
    list.Set_timerlist();

    // A shallow clone is a new list that names the same timers; a deep clone also copies each
    // timer under a key of its own, with its values.
    GDETimerListData shallow = list.ShallowClone();
    GDETimerListData deep = list.DeepClone();
    EXPECT_NE(shallow.Key(), list.Key());
    EXPECT_NE(deep.Key(), shallow.Key());
    EXPECT_EQ(shallow.timerlist->front().Key(), "p1");
    EXPECT_NE(deep.timerlist->front().Key(), "p1");
    EXPECT_EQ(static_cast<int>(deep.timerlist->front().time), 42);
    save();
    restart();
    // No Set_timerlist() was called on the clone, so finding its entry after a restart shows that
    // DeepClone() writes to the store by itself.
    GDETimerListData reread(deep.Key());
    ASSERT_EQ(reread.timerlist->size(), 1u);
    EXPECT_EQ(static_cast<int>(reread.timerlist->front().time), 42);
    EXPECT_EQ(store().SchemaOf(deep.Key()), "TimerList");
}

// A record read while no store was loaded holds zero values, not the player's: written into a
// store loaded later they would be saved over the real profile (10 coins for 110).
TEST_F(RecordsTest, ARecordReadWithoutTheStoreNeverWritesIntoOneLoadedLater) {
    GDEUserData first(GDEItemKeys::User_User1);
    first.User_coin = 110;
    save();
    restart();
    // The storage stays open; just the store is missing while the next record is built.
    GameDataStore::Unload();
    GDEUserData early(GDEItemKeys::User_User1);
    EXPECT_EQ(early.User_coin.get(), 0);
    ASSERT_TRUE(GameDataStore::Load(data).ok());
    // Marks the current end of the log, so that the search below cannot match a message from
    // before the write.
    size_t from = engine::Log::Count();
    early.User_coin += 10;
    EXPECT_EQ(store().PendingChanges(), 0u);
    EXPECT_TRUE(engine::Log::Contains("record \"User1\" was read before any store was loaded", from));
    save();
    restart();
    EXPECT_EQ(GDEUserData(GDEItemKeys::User_User1).User_coin.get(), 110);
    // One read from the store writes into it, also through a copy.
    GDEUserData read(GDEItemKeys::User_User1);
    // The copy starts out as unusable for writing as its source. Assigning from a record read from
    // the store has to replace that state along with the values, giving 110 + 10 = 120.
    GDEUserData copy = early;
    copy = read;
    copy.User_coin += 10;
    save();
    restart();
    EXPECT_EQ(GDEUserData(GDEItemKeys::User_User1).User_coin.get(), 120);
}
