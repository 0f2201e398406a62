/*
 * Exercises the game-data store against a real SQLite file in a temporary folder, opened through a
 * VFS that can be told to fail. Most tests write through the store, save, then call reopen() to
 * check what a second run finds; others damage the file, refuse writes or take the storage away,
 * and check the result, the log and the save status. The store, storage, log and fault settings
 * are reached through static functions, so the fixture puts them in a known state before each
 * test. A storage is opened before the store is loaded, and the store is unloaded before the
 * storage closes.
 */
#include "kits/store/game_data_store.h"

#include "engine/log/log.h"
#include "engine/storage/save_status.h"
#include "support/fault_vfs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

using engine::Log;
using engine::Storage;
using kits::FieldValue;
using kits::GameDataStore;
using nlohmann::json;
using testing_support::FaultVfs;

namespace {

// Covers two schemas with two items each, so per-schema listing can be checked for content and
// order. "bare" has no "fields" entry, which must load as an empty object and not as a missing
// item.
const json dataSet = json::parse(R"({"items": [
    {"key": "hero", "schema": "Hero", "fields": {"coins": 10, "name": "Ada"}},
    {"key": "row1", "schema": "Table", "fields": {"need": 100}},
    {"key": "row2", "schema": "Table", "fields": {"need": 200}},
    {"key": "bare", "schema": "Hero"}
]})");

// gtest builds a new fixture for each test, so each one starts in its own folder with an empty
// saved game and dataSet loaded.
class StoreTest : public ::testing::Test {
protected:
    // Healing comes before reopen(), because a fault still switched on would hit the opening of
    // the database itself. Clearing the log keeps messages of earlier tests out of the searches.
    void SetUp() override {
        FaultVfs::Register();
        FaultVfs::Heal();
        Log::Clear();
        reopen();
    }
    // The store goes first, while the storage it was loaded with is still open. The folder, being
    // a member, outlives both.
    void TearDown() override {
        GameDataStore::Unload();
        Storage::Close();
        FaultVfs::Heal();
    }
    // A new run on the same data folder.
    void reopen() {
        // Storage::Open runs here even when a storage is still open, so the tests rely on it
        // accepting that. The store pointer is fetched again at the end because the earlier one
        // belongs to the unloaded store. An ASSERT leaves only this function: in SetUp gtest then
        // skips the test body, but a test that calls reopen() itself carries on.
        GameDataStore::Unload();
        auto opened = Storage::Open(dir.path(), {FaultVfs::Name});
        ASSERT_TRUE(opened.ok()) << opened.message();
        auto loaded = GameDataStore::Load(dataSet);
        ASSERT_TRUE(loaded.ok()) << loaded.message();
        store = GameDataStore::Current();
    }
    // sqlite3_changes counts the rows of the last finished INSERT, UPDATE or DELETE on the
    // connection, not those of a whole save, so it suits saves that come down to one statement.
    int changesOfLastSave() const { return sqlite3_changes(Storage::Current()->db()); }
    // Goes past the store straight to its database connection, so the store does not notice the
    // change until the next reopen().
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(Storage::Current()->db(), sql, nullptr, nullptr, nullptr), SQLITE_OK); }

    testing_support::TempDir dir;
    // Valid until the next Unload or Load; tests that call those themselves must set it again from
    // Current().
    GameDataStore* store = nullptr;
};

}  // namespace

TEST_F(StoreTest, StaticItemsAndTheirSchemas) {
    ASSERT_NE(store->StaticFields("hero"), nullptr);
    EXPECT_EQ((*store->StaticFields("hero"))["coins"], 10);
    EXPECT_TRUE(store->StaticFields("bare")->empty());
    EXPECT_EQ(store->StaticFields("nobody"), nullptr);
    EXPECT_EQ(store->SchemaOf("row2"), "Table");
    EXPECT_EQ(store->SchemaOf("nobody"), "");
}

TEST_F(StoreTest, ListsStaticKeysInDataSetOrderThenRegisteredOnesAcrossRuns) {
    EXPECT_TRUE(store->RegisterItem("Table", "row9"));
    EXPECT_TRUE(store->RegisterItem("Table", "row0"));
    EXPECT_FALSE(store->RegisterItem("Table", "row9"));  // already there: stays in its place
    EXPECT_FALSE(store->RegisterItem("Table", "row1"));  // static
    // Remembers how long the log is, so that the search below accepts only messages written after
    // this point.
    size_t from = Log::Count();
    EXPECT_FALSE(store->RegisterItem("Table", "hero"));  // belongs to another schema
    EXPECT_TRUE(Log::Contains("\"hero\" is an item of \"Hero\"", from));
    // Registered keys keep the order of registration: row9 stays ahead of row0, which sorting
    // would turn round. The same list is expected after reopen(), so the order has to be saved
    // too.
    const std::vector<std::string> expected{"row1", "row2", "row9", "row0"};
    EXPECT_EQ(store->KeysOf("Table"), expected);
    ASSERT_TRUE(store->Save().ok());
    reopen();
    EXPECT_EQ(store->KeysOf("Table"), expected);
    EXPECT_TRUE(store->KeysOf("Unknown").empty());
}

// Every field type goes to the file and back unchanged, null apart from empty.
TEST_F(StoreTest, EveryFieldTypeRoundTripsThroughTheFile) {
    // NaN is unequal to itself, so EXPECT_EQ would fail even on a perfect round trip; it is kept
    // out of the list and checked with isnan.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Edge values for each type: the smallest int, built by subtraction because 2147483648 does
    // not fit an int; 0.1f, which has no exact binary form; a text that would break a statement
    // pasted together from strings; and a key list whose duplicate must survive in its place.
    const std::vector<std::pair<std::string, FieldValue>> values{
        {"int", int32_t{-2147483647 - 1}},
        {"float", 0.1f},
        {"float-inf", -std::numeric_limits<float>::infinity()},
        {"text", kits::Text{"Ünïcode, 'quotes'; DROP TABLE store_fields; --"}},
        {"text-empty", kits::Text{""}},
        {"text-null", kits::Text{}},
        {"vector", glm::vec2{1.5f, -3.25e-7f}},
        {"ints", kits::IntList{{3, -1, 0}}},
        {"ints-empty", kits::IntList{std::vector<int32_t>{}}},
        {"ints-null", kits::IntList{}},
        {"floats", kits::FloatList{{0.3f, 1e30f}}},
        {"floats-null", kits::FloatList{}},
        {"keys", kits::KeyList{{"a", "a", "b"}}},
        {"keys-null", kits::KeyList{}},
    };
    for (const auto& [field, value] : values) store->Write("hero", field, value);
    store->Write("hero", "float-nan", nan);
    ASSERT_TRUE(store->Save().ok());
    reopen();
    for (const auto& [field, value] : values) {
        ASSERT_TRUE(store->HasSaved("hero", field)) << field;
        EXPECT_EQ(store->SavedTable()["hero"][field], value) << field;
    }
    EXPECT_TRUE(std::isnan(store->GetSaved("hero", "float-nan", 0.0f)));
}

TEST_F(StoreTest, ReadsGiveTheDefaultWhenNothingOfThatTypeIsSaved) {
    store->Write("hero", "coins", int32_t{42});
    EXPECT_EQ(store->GetSaved("hero", "coins", int32_t{7}), 42);
    EXPECT_EQ(store->GetSaved("hero", "coins", 7.5f), 7.5f);  // saved as int, asked as float
    EXPECT_EQ(store->GetSaved("hero", "missing", kits::Text{"d"}), kits::Text{"d"});
    EXPECT_EQ(store->GetSaved("nobody", "coins", int32_t{3}), 3);
}

TEST_F(StoreTest, OnlyChangedFieldsAreWrittenAndAnIdleSaveDoesNoIo) {
    store->Write("hero", "coins", int32_t{11});
    store->Write("hero", "name", kits::Text{"Bo"});
    ASSERT_TRUE(store->Save().ok());

    store->Write("hero", "coins", int32_t{11});  // the value it has
    EXPECT_EQ(store->PendingChanges(), 0u);
    // Taken after the repeated write, so the comparison covers the save alone: with nothing
    // pending it must not touch the file at all.
    long before = FaultVfs::Operations();
    ASSERT_TRUE(store->Save().ok());
    EXPECT_EQ(FaultVfs::Operations(), before);

    store->Write("hero", "coins", int32_t{12});
    store->Write("hero", "coins", int32_t{13});  // two writes to one field: one row
    EXPECT_EQ(store->PendingChanges(), 1u);
    ASSERT_TRUE(store->Save().ok());
    EXPECT_EQ(changesOfLastSave(), 1);
}

TEST_F(StoreTest, DroppedFieldsAndItemsStayDroppedAcrossRuns) {
    store->RegisterItem("Timer", "place-1");
    store->Write("place-1", "time", int32_t{5});
    store->Write("hero", "coins", int32_t{1});
    store->Write("hero", "name", kits::Text{"Cy"});
    ASSERT_TRUE(store->Save().ok());

    store->DropField("hero", "coins");
    // Dropping an item takes both its registration and its fields: "Timer" lists nothing and the
    // saved time is gone as well.
    store->DropItem("place-1");
    EXPECT_TRUE(store->KeysOf("Timer").empty());
    ASSERT_TRUE(store->Save().ok());
    reopen();
    EXPECT_FALSE(store->HasSaved("hero", "coins"));
    EXPECT_TRUE(store->HasSaved("hero", "name"));
    EXPECT_FALSE(store->HasSaved("place-1", "time"));
    EXPECT_TRUE(store->KeysOf("Timer").empty());

    // Dropped and filled again before the save: the new values win, the old ones are gone.
    store->Write("hero", "a", int32_t{1});
    store->Write("hero", "b", int32_t{2});
    ASSERT_TRUE(store->Save().ok());
    // The file holds a=1 and b=2 here. The drop must remove both without taking the later b=3
    // along: if the drop were forgotten once b is written, a would return after reopen(), and if
    // it were carried out last, b would be lost.
    store->DropItem("hero");
    store->Write("hero", "b", int32_t{3});
    ASSERT_TRUE(store->Save().ok());
    reopen();
    EXPECT_FALSE(store->HasSaved("hero", "a"));
    EXPECT_EQ(store->GetSaved("hero", "b", int32_t{0}), 3);
    EXPECT_EQ(store->KeysOf("Hero"), (std::vector<std::string>{"hero", "bare"}));  // static items stay listed
}

// Disk full or an I/O error: the run goes on with what it has, says so, and the next save
// writes everything that was pending.
TEST_F(StoreTest, AFailedSaveKeepsEverythingAndTheNextSaveWritesIt) {
    // A code of 0 (SQLITE_OK) leaves that kind of operation working, so each case breaks either
    // writes or syncs, not both.
    struct Fault {
        const char* name;
        int write, sync;
    } faults[] = {
        {"disk full", SQLITE_FULL, 0},
        {"write error", SQLITE_IOERR_WRITE, 0},
        {"sync error", 0, SQLITE_IOERR_FSYNC},
    };
    int round = 0;
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        // The round number makes each value new, for example place-2 with coins 102. Repeating the
        // value already saved would not count as a change, and the three expected below would not
        // be reached.
        ++round;
        std::string place = "place-" + std::to_string(round);
        store->RegisterItem("Timer", place);
        store->Write(place, "time", int32_t{round});
        store->Write("hero", "coins", int32_t{100 + round});
        FaultVfs::FailWrites(f.write);
        FaultVfs::FailSyncs(f.sync);
        size_t from = Log::Count();
        auto failed = store->Save();
        EXPECT_FALSE(failed.ok());
        EXPECT_TRUE(Log::Contains("game-data store: save failed", from));
        EXPECT_TRUE(Log::Contains("3 pending changes kept", from)) << failed.message();
        EXPECT_EQ(store->GetSaved("hero", "coins", int32_t{0}), 100 + round);
        // The three are the registration of the place, its time and the hero's coins. A failed
        // save must leave all of them pending, or the save after Heal() would miss some.
        EXPECT_EQ(store->PendingChanges(), 3u);

        FaultVfs::Heal();
        ASSERT_TRUE(store->Save().ok());
        EXPECT_EQ(store->PendingChanges(), 0u);
        reopen();
        EXPECT_EQ(store->GetSaved("hero", "coins", int32_t{0}), 100 + round);
        EXPECT_EQ(store->GetSaved(place, "time", int32_t{0}), round);
        // Places from earlier rounds stay listed, so in round three the list ends with place-3
        // after place-1 and place-2.
        EXPECT_EQ(store->KeysOf("Timer").back(), place);
    }
}

TEST_F(StoreTest, ASavedRowOfTheWrongShapeIsSkippedAndLeftInTheFile) {
    // The third value is the type tag. 2 reads back as text, 0 does not accept the text given for
    // coins, and 77 is no known type, so of the three rows only "name" loads.
    exec("INSERT INTO store_fields VALUES('hero', 'coins', 0, 'not a number'), ('hero', 'name', 2, 'Di'),"
         " ('hero', 'odd', 77, 1)");
    size_t from = Log::Count();
    reopen();
    EXPECT_TRUE(Log::Contains("skipped saved \"hero\".\"coins\"", from));
    EXPECT_TRUE(Log::Contains("unknown field type 77", from));
    EXPECT_FALSE(store->HasSaved("hero", "coins"));
    EXPECT_EQ(store->GetSaved("hero", "name", kits::Text{}), kits::Text{"Di"});
    // Gives the save something to write for the same item, so the test shows that saving one field
    // does not clear away the rows skipped beside it.
    store->Write("hero", "name", kits::Text{"Ed"});
    ASSERT_TRUE(store->Save().ok());
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(Storage::Current()->db(), "SELECT count(*) FROM store_fields WHERE item = 'hero'", -1, &stmt,
                       nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // Still coins, name and odd: "Ed" replaced "Di" in its row, and the two skipped rows were
    // neither deleted nor rewritten.
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 3);
    sqlite3_finalize(stmt);
}

TEST_F(StoreTest, ASaveAfterItsFolderClosedIsRefusedAndKept) {
    store->Write("hero", "coins", int32_t{5});
    // Closes the storage under a loaded store, the reverse of the usual order, so the save finds
    // its storage gone.
    Storage::Close();
    EXPECT_FALSE(store->Save().ok());
    ASSERT_TRUE(Storage::Open(dir.path()).ok());  // another storage is not this store's
    EXPECT_FALSE(store->Save().ok());
    // Two refused saves later the write is still pending.
    EXPECT_EQ(store->PendingChanges(), 1u);
}

// Each text breaks one rule, and the message must name the culprit, by its position counted from 0
// or by its key.
TEST_F(StoreTest, AMisshapenDataSetIsRefused) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"things": []})", "data set: there is no list \"items\""},
        {R"({"items": [{"schema": "Hero"}]})", "item 0 has no text \"key\""},
        {R"({"items": [{"key": "a"}]})", "item \"a\" has no text \"schema\""},
        {R"({"items": [{"key": "a", "schema": "S", "extra": 1}]})", "item 0 has an unknown entry \"extra\""},
        {R"({"items": [{"key": "a", "schema": "S"}, {"key": "a", "schema": "S"}]})", "\"a\" appears twice"},
        {R"({"items": [{"key": "a", "schema": "S", "fields": [1]}]})", "\"fields\" must be an object"},
    };
    for (const auto& c : cases) {
        auto r = GameDataStore::Load(json::parse(c.text));
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.message().find(c.message), std::string::npos) << r.message();
        // SetUp had loaded a good store, so the first case also shows that a refused data set does
        // not leave the earlier store in place.
        EXPECT_EQ(GameDataStore::Current(), nullptr);
    }
}

TEST_F(StoreTest, ABadFileGivesAFreshStoreFromTheDataSet) {
    store->Write("hero", "coins", int32_t{99});
    ASSERT_TRUE(store->Save().ok());
    GameDataStore::Unload();
    Storage::Close();
    // The companions SQLite may keep beside the database go too, so nothing of the old one can be
    // read with the new file. remove() only returns false for a name that is not there, so it does
    // not matter which of them exist.
    for (const char* companion : {"", "-wal", "-shm"})
        std::filesystem::remove(dir.path() / (std::string(Storage::FileName) + companion));
    // Repeated bytes lack the header an SQLite database starts with. The unnamed stream closes at
    // the end of this statement, so the bytes are in the file before reopen().
    std::ofstream(dir.path() / Storage::FileName) << std::string(3000, '\x5a');
    size_t from = Log::Count();
    reopen();
    EXPECT_TRUE(Log::Contains("moved it aside", from));
    EXPECT_FALSE(store->HasSaved("hero", "coins"));
    EXPECT_EQ((*store->StaticFields("hero"))["coins"], 10);
    store->Write("hero", "coins", int32_t{1});
    EXPECT_TRUE(store->Save().ok());
}

// A saved game on a medium that takes no writes: it reads, and saves say why they do nothing.
TEST_F(StoreTest, AReadOnlySaveIsReadAndItsSavesAreRefusedWithoutIo) {
    store->RegisterItem("Timer", "place-1");
    store->Write("place-1", "time", int32_t{42});
    store->Write("hero", "coins", int32_t{77});
    ASSERT_TRUE(store->Save().ok());
    GameDataStore::Unload();
    Storage::Close();
    // Set only once the game is saved and closed, so the rows exist and the next opening is the
    // one that meets the read-only folder.
    FaultVfs::ReadOnlyFolder(true);
    reopen();
    ASSERT_TRUE(Storage::Current()->readOnly());
    EXPECT_EQ(store->GetSaved("hero", "coins", int32_t{0}), 77);
    EXPECT_EQ(store->GetSaved("place-1", "time", int32_t{0}), 42);
    EXPECT_EQ(store->KeysOf("Timer"), std::vector<std::string>{"place-1"});
    // Counted after the loading, so only writes caused by the refused save would show.
    long writes = FaultVfs::Writes();
    store->Write("hero", "coins", int32_t{78});
    auto r = store->Save();
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message().find("progress is not kept"), std::string::npos) << r.message();
    EXPECT_EQ(FaultVfs::Writes(), writes);
    EXPECT_EQ(store->GetSaved("hero", "coins", int32_t{0}), 78) << "the run goes on with it";
}

TEST_F(StoreTest, WithoutAStorageTheStorePlaysInMemory) {
    GameDataStore::Unload();
    Storage::Close();
    // Loads directly, since reopen() would open a storage again. Loading succeeds without one;
    // only saving fails.
    ASSERT_TRUE(GameDataStore::Load(dataSet).ok());
    store = GameDataStore::Current();
    EXPECT_EQ((*store->StaticFields("hero"))["coins"], 10);
    EXPECT_TRUE(store->RegisterItem("Timer", "place-9"));
    store->Write("place-9", "time", int32_t{9});
    EXPECT_EQ(store->GetSaved("place-9", "time", int32_t{0}), 9);
    EXPECT_FALSE(store->Save().ok());
    EXPECT_EQ(engine::SaveStatus::health(), engine::SaveHealth::NotKept);
}

// The disk takes the file but not the store's tables (it filled up in between at the first
// start): the store plays on the data set, the save status says saves fail, and the first save
// the disk takes makes the tables and writes everything.
TEST_F(StoreTest, TablesTheDiskRefusesAreMadeByTheFirstSaveItTakes) {
    GameDataStore::Unload();
    Storage::Close();
    // The fixture's own folder already has the store's tables from SetUp, so a first start needs
    // another folder.
    testing_support::TempDir fresh;
    ASSERT_TRUE(Storage::Open(fresh.path(), {FaultVfs::Name}).ok());
    // Switched on between Open and Load: the database opens normally and the creation of the
    // tables is the first thing to fail.
    FaultVfs::FailWrites(SQLITE_FULL);
    size_t from = Log::Count();
    ASSERT_TRUE(GameDataStore::Load(dataSet).ok());
    store = GameDataStore::Current();
    EXPECT_EQ(engine::SaveStatus::health(), engine::SaveHealth::Failing);
    EXPECT_TRUE(Log::Contains("Saving failed: game-data store: cannot create its tables", from));
    EXPECT_TRUE(Log::Contains("database or disk is full", from));
    EXPECT_EQ((*store->StaticFields("hero"))["coins"], 10);
    store->RegisterItem("Timer", "place-1");
    store->Write("hero", "coins", int32_t{110});
    EXPECT_FALSE(store->Save().ok());
    // The registration of place-1 and the coins, both made while there was no table to hold them.
    EXPECT_EQ(store->PendingChanges(), 2u);
    FaultVfs::Heal();
    ASSERT_TRUE(store->Save().ok());
    EXPECT_TRUE(engine::SaveStatus::progressKept());
    GameDataStore::Unload();
    Storage::Close();
    ASSERT_TRUE(Storage::Open(fresh.path(), {FaultVfs::Name}).ok());
    ASSERT_TRUE(GameDataStore::Load(dataSet).ok());
    store = GameDataStore::Current();
    EXPECT_EQ(store->GetSaved("hero", "coins", int32_t{0}), 110);
    EXPECT_EQ(store->KeysOf("Timer"), std::vector<std::string>{"place-1"});
}

// Saved tables that cannot be read: the run plays on the data set and never saves, so what the
// file holds is there for a run that can read it.
TEST_F(StoreTest, ASavedTableThatCannotBeReadIsNeverSavedOver) {
    store->Write("hero", "coins", int32_t{77});
    ASSERT_TRUE(store->Save().ok());
    // The table and its rows stay intact, but a query that asks for the column "value" now fails,
    // so the whole table is unreadable rather than a single row.
    exec("ALTER TABLE store_fields RENAME COLUMN value TO worth");
    GameDataStore::Unload();
    Storage::Close();
    // Read after the storage is closed, as is the copy at the end, so both show the file at rest.
    const std::string bytes = [&] {
        std::ifstream in(dir.path() / Storage::FileName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    size_t from = Log::Count();
    reopen();
    EXPECT_TRUE(Log::Contains("game-data store: cannot read the saved fields", from));
    // NotKept, unlike the Failing of a full disk, which a later save can put right: here no save
    // of this run will be taken.
    EXPECT_EQ(engine::SaveStatus::health(), engine::SaveHealth::NotKept);
    EXPECT_NE(engine::SaveStatus::reason().find("the saved game cannot be read"), std::string::npos);
    EXPECT_FALSE(store->HasSaved("hero", "coins"));
    EXPECT_EQ((*store->StaticFields("hero"))["coins"], 10);
    // A real change, so the refusal below is not just a save with nothing to do.
    store->Write("hero", "coins", int32_t{11});
    EXPECT_FALSE(store->Save().ok());
    GameDataStore::Unload();
    Storage::Close();
    std::ifstream in(dir.path() / Storage::FileName, std::ios::binary);
    // Byte for byte the same, so neither opening, loading nor the refused save altered the file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
}
