/*
 * Keeps a game's typed items in memory in two layers, the static data set and the saved values,
 * and moves the second to and from SQLite. Loading indexes the data set, then reads the saved rows
 * over it, and only then publishes the store as the current one. Changes touch memory at once and
 * leave just a key in one of three pending sets. Saving turns those sets into row writes inside
 * one transaction and clears them only when it succeeds. The storage generation noted at load ties
 * a store to the file it was read from.
 */
#include "kits/store/game_data_store.h"

#include "engine/log/log.h"
#include "engine/storage/save_status.h"
#include "kits/store/data_set_form.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cmath>

namespace kits {
using engine::Log;
using engine::Result;
using engine::Statement;
using nlohmann::json;

namespace {
std::unique_ptr<GameDataStore> current;
uint64_t loads = 0;
// Returned by reference for unknown keys and schemas, so both empties have to outlive any call.
const std::string noSchema;
const std::vector<std::string> noKeys;

// The value column has no declared type, so SQLite keeps each value in the storage class it was
// bound with. readValue() depends on that when it checks the class against the type column. IF NOT
// EXISTS also lets the script run when one of the two tables is already there.
constexpr const char* tablesSql =
    "CREATE TABLE IF NOT EXISTS store_items(key TEXT PRIMARY KEY NOT NULL, schema TEXT NOT NULL,"
    " seq INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS store_fields(item TEXT NOT NULL, field TEXT NOT NULL,"
    " type INTEGER NOT NULL, value, PRIMARY KEY(item, field)) WITHOUT ROWID;";

// Inside a transaction of the caller's (no rollback here: the transaction decides).
Result<> createTables(engine::Storage& storage) {
    if (sqlite3_exec(storage.db(), tablesSql, nullptr, nullptr, nullptr) == SQLITE_OK) return Result<>::Ok();
    return Result<>::Fail(storage.ErrorText("cannot create the store's tables"));
}

// Counterpart of readValue(): a storage class chosen here must be accepted there for the same
// type, or the value is skipped at the next load.
void bindValue(Statement& st, int i, const FieldValue& value) {
    switch (TypeOf(value)) {
        case FieldType::Int: st.bind(i, std::get<int32_t>(value)); return;
        case FieldType::Float: {
            // Widening to double is exact, so a finite float comes back unchanged when readValue()
            // narrows it again.
            float f = std::get<float>(value);
            // SQLite turns a NaN REAL into NULL; non-finite floats go as their text.
            if (std::isfinite(f)) st.bind(i, static_cast<double>(f));
            else st.bind(i, std::string_view(ValueToJson(value).get<std::string>()));
            return;
        }
        case FieldType::Text: {
            const auto& t = std::get<Text>(value);
            // A null text is stored as NULL and an empty one as an empty string, so the two stay
            // distinct after a reload.
            if (t) st.bind(i, std::string_view(*t));
            else st.bindNull(i);
            return;
        }
        default: {
            // The remaining types go as JSON text, which readValue() parses back; a JSON null
            // becomes a NULL column.
            json j = ValueToJson(value);
            if (j.is_null()) st.bindNull(i);
            else st.bind(i, std::string_view(j.dump()));
        }
    }
}

// The type says what the field should be, the column's storage class what the row really holds. A
// pair that does not match falls through to the failure at the end, and no value is made up.
Result<FieldValue> readValue(FieldType type, const Statement& s, int col) {
    int storage = s.columnType(col);
    switch (type) {
        case FieldType::Int:
            if (storage == SQLITE_INTEGER) {
                int64_t v = s.columnInt64(col);
                // Rejects integers outside 32 bits: 2147483648 would turn into -2147483648 in the
                // cast, compare unequal and be refused.
                if (v == static_cast<int32_t>(v)) return FieldValue{static_cast<int32_t>(v)};
            }
            break;
        case FieldType::Float:
            if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)
                return FieldValue{static_cast<float>(s.columnDouble(col))};
            // Text in a float field is how bindValue() writes a non-finite number.
            if (storage == SQLITE_TEXT) return ValueFromJson(type, json(s.columnText(col)));
            break;
        case FieldType::Text:
            if (storage == SQLITE_NULL) return FieldValue{Text{}};
            if (storage == SQLITE_TEXT) return FieldValue{Text{s.columnText(col)}};
            break;
        default:
            // NULL stands for an absent value of these types, but a Vector2 has no such state, so
            // there it counts as a mismatch.
            if (storage == SQLITE_NULL && type != FieldType::Vector2) return ValueFromJson(type, nullptr);
            if (storage == SQLITE_TEXT) {
                // With exceptions off, malformed text gives a discarded value, and the row fails
                // like any other misfit.
                json j = json::parse(s.columnText(col), nullptr, false);
                if (!j.is_discarded()) return ValueFromJson(type, j);
            }
            break;
    }
    return Result<>::Fail(fmt::format("stored value does not fit type {}", TypeName(type)));
}
}  // namespace

// The five statements of a save, prepared together. Both tables must exist by then, since SQLite
// resolves table names while preparing.
struct GameDataStore::Statements {
    // The two inserts are upserts, so a save need not know whether the row is already in the file.
    explicit Statements(sqlite3* db)
        : putItem(db, "INSERT INTO store_items(key, schema, seq) VALUES(?1, ?2, ?3) "
                      "ON CONFLICT(key) DO UPDATE SET schema = excluded.schema, seq = excluded.seq"),
          dropItem(db, "DELETE FROM store_items WHERE key = ?1"),
          dropItemFields(db, "DELETE FROM store_fields WHERE item = ?1"),
          putField(db, "INSERT INTO store_fields(item, field, type, value) VALUES(?1, ?2, ?3, ?4) "
                       "ON CONFLICT(item, field) DO UPDATE SET type = excluded.type, value = excluded.value"),
          dropField(db, "DELETE FROM store_fields WHERE item = ?1 AND field = ?2") {}
    bool ok() const { return putItem.ok() && dropItem.ok() && dropItemFields.ok() && putField.ok() && dropField.ok(); }
    Statement putItem, dropItem, dropItemFields, putField, dropField;
};

// The statements outlive a closed connection harmlessly: Storage closes with close_v2.
GameDataStore::GameDataStore() = default;
// Defined here, where Statements is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
GameDataStore::~GameDataStore() = default;

Result<> GameDataStore::Load(const json& dataSet) {
    // The old store goes first, so a bad data set leaves no current store at all, not the previous
    // one.
    Unload();
    engine::Storage* storage = engine::Storage::Current();
    std::unique_ptr<GameDataStore> store(new GameDataStore());
    if (auto r = store->loadDataSet(dataSet); !r) return r;
    if (!storage) {
        // Nothing can be stored: the run plays on the data set, in memory.
        engine::SaveStatus::NotKept("no data folder is open");
        store->memoryOnly_ = true;
    } else if (auto r = store->loadSaved(*storage); !r) {
        // What is saved cannot be read: the run plays on the data set and never saves, so the
        // file keeps the player's real progress for a run that can read it.
        Log::Errorf("game-data store: {}; playing from the data set without saving, the file stays as it is",
                    r.message());
        engine::SaveStatus::NotKept("the saved game cannot be read: " + r.message());
        // Starts over with a new store because loadSaved() may have filled in part of the items
        // before it failed. The data set was accepted a moment ago, so the second result is
        // ignored.
        store.reset(new GameDataStore());
        (void)store->loadDataSet(dataSet);
        store->memoryOnly_ = true;
    } else {
        // Save() compares this with the storage open at that time and refuses to write into
        // another one.
        store->storageGeneration_ = storage->generation();
    }
    // Incremented before use, so the first id is 1 and 0 stays free to mean that no store was
    // loaded.
    store->loadId_ = ++loads;
    current = std::move(store);
    return Result<>::Ok();
}

GameDataStore* GameDataStore::Current() { return current.get(); }

void GameDataStore::Unload() { current.reset(); }

Result<> GameDataStore::loadDataSet(const json& dataSet) {
    if (auto envelope = CheckDataSetEnvelope(dataSet); !envelope) return Result<>::Fail("data set: " + envelope.message());
    // The field maps indexed below are pointers into this copy, so dataSet_ must not change for as
    // long as the store lives.
    dataSet_ = dataSet;
    const json* items = &dataSet_["items"];
    for (size_t i = 0; i < items->size(); ++i) {
        const json& item = (*items)[i];
        const auto& k = item["key"].get_ref<const std::string&>();
        const json* schema = &item["schema"];
        const json* fields = item.contains("fields") ? &item["fields"] : nullptr;
        static const json noFields = json::object();
        // An item without fields gets a shared empty object, so a null from StaticFields() means
        // only that the data set lacks the item.
        staticFields_[k] = fields ? fields : &noFields;
        staticSchema_[k] = schema->get<std::string>();
        keysBySchema_[schema->get<std::string>()].push_back(k);
    }
    return Result<>::Ok();
}

// A failure makes Load() give up saving for the run. Success covers a file that has no tables yet,
// where the item table simply starts empty.
Result<> GameDataStore::loadSaved(engine::Storage& storage) {
    sqlite3* db = storage.db();
    Statement tables(db, "SELECT count(*) FROM sqlite_schema WHERE name IN ('store_items', 'store_fields')");
    if (!tables.ok() || !tables.next()) return Result<>::Fail(storage.ErrorText("cannot read the saved items"));
    const int present = tables.columnInt(0);
    tables = {};  // no read left open across the saves
    // Fewer than two also covers a file with just one of the tables; creation then adds the other.
    if (present != 2) {
        // Nothing may be created in a read-only file: without the tables nothing is saved yet.
        if (storage.readOnly()) return Result<>::Ok();
        if (auto made = storage.Transaction([&] { return createTables(storage); }); !made) {
            // Without its tables the file holds nothing of the store, so nothing can be lost: the
            // run plays on the data set, the player is told, and the first save the disk takes
            // makes them.
            tablesMissing_ = true;
            engine::SaveStatus::Failed(fmt::format(
                "game-data store: cannot create its tables: {}; the game plays on from its data set", made.message()));
            return Result<>::Ok();
        }
    }
    // Reading by seq puts the registered keys back into their schema lists in the order they were
    // registered.
    Statement items(db, "SELECT key, schema, seq FROM store_items ORDER BY seq");
    if (!items.ok()) return Result<>::Fail(storage.ErrorText("cannot read the saved items"));
    while (items.next()) {
        std::string key = items.columnText(0);
        std::string schema = items.columnText(1);
        int64_t seq = items.columnInt64(2);
        // Keeps new registrations behind all loaded ones: after rows with seq 3 and 7 the next
        // item gets 8.
        nextSeq_ = std::max(nextSeq_, seq + 1);
        Item& item = items_[key];
        item.seq = seq;
        item.schema = schema;
        // A key that is also in the data set was listed by loadDataSet() already; adding it here
        // would list it twice.
        if (!staticSchema_.count(key)) keysBySchema_[schema].push_back(key);
    }
    // The loop ends on an error as well as on the last row, and done() tells them apart. A partial
    // read must not pass for the whole saved game.
    if (!items.done()) return Result<>::Fail(storage.ErrorText("cannot read the saved items"));

    // A field row may have no row in store_items: static items are never registered, so their
    // saved values create an entry with an empty schema.
    Statement fields(db, "SELECT item, field, type, value FROM store_fields");
    if (!fields.ok()) return Result<>::Fail(storage.ErrorText("cannot read the saved fields"));
    while (fields.next()) {
        std::string key = fields.columnText(0);
        std::string field = fields.columnText(1);
        int type = fields.columnInt(2);
        // The column holds the number of a FieldType, so it is range-checked before the cast, with
        // RecordList as the upper bound. Renumbering the enum would change the meaning of rows
        // already saved.
        Result<FieldValue> value = type >= 0 && type <= static_cast<int>(FieldType::RecordList)
                                       ? readValue(static_cast<FieldType>(type), fields, 3)
                                       : Result<>::Fail(fmt::format("unknown field type {}", type));
        // The row stays in the file untouched unless the game writes that field again.
        if (!value) Log::Warningf("game-data store: skipped saved \"{}\".\"{}\": {}", key, field, value.message());
        else items_[key].fields[field] = std::move(*value);
    }
    if (!fields.done()) return Result<>::Fail(storage.ErrorText("cannot read the saved fields"));
    return Result<>::Ok();
}

const json* GameDataStore::StaticFields(const std::string& key) const {
    auto it = staticFields_.find(key);
    return it == staticFields_.end() ? nullptr : it->second;
}

// The data set wins over a saved registration. An item that only had values written to it has an
// empty schema and so counts as unknown.
const std::string& GameDataStore::SchemaOf(const std::string& key) const {
    if (auto it = staticSchema_.find(key); it != staticSchema_.end()) return it->second;
    if (auto it = items_.find(key); it != items_.end()) return it->second.schema;
    return noSchema;
}

bool GameDataStore::RegisterItem(const std::string& schema, const std::string& key) {
    const std::string& known = SchemaOf(key);
    if (!known.empty()) {
        if (known != schema)
            Log::Warningf("game-data store: \"{}\" is an item of \"{}\"; not registered under \"{}\"", key, known,
                          schema);
        return false;
    }
    // The entry may exist already, made by an earlier Write(); registering it then keeps its
    // fields.
    Item& item = items_[key];
    item.schema = schema;
    item.seq = nextSeq_++;
    keysBySchema_[schema].push_back(key);
    dirtyItems_.insert(key);
    return true;
}

// Null means that nothing is saved, while a saved null text still gives a pointer to its value.
const FieldValue* GameDataStore::saved(const std::string& key, const std::string& field) const {
    auto it = items_.find(key);
    if (it == items_.end()) return nullptr;
    auto f = it->second.fields.find(field);
    return f == it->second.fields.end() ? nullptr : &f->second;
}

// Writing to an unknown key creates an entry without a schema, which KeysOf() does not list until
// the item is registered.
void GameDataStore::Write(const std::string& key, const std::string& field, FieldValue value) {
    auto& fields = items_[key].fields;
    auto it = fields.find(field);
    if (it != fields.end() && it->second == value) return;
    fields[field] = std::move(value);
    // Only the names are noted; commit() looks the value up. Ten writes to one field between saves
    // therefore cost one row write, with the last value.
    dirtyFields_.emplace(key, field);
}

// The pending mark for a field that is no longer in memory is what makes commit() delete its row.
void GameDataStore::DropField(const std::string& key, const std::string& field) {
    auto it = items_.find(key);
    if (it == items_.end() || it->second.fields.erase(field) == 0) return;
    dirtyFields_.emplace(key, field);
}

void GameDataStore::DropItem(const std::string& key) {
    auto it = items_.find(key);
    if (it == items_.end()) return;
    // Static items stay in their schema's list, since the data set still defines them.
    if (!it->second.schema.empty() && !staticSchema_.count(key)) {
        auto& keys = keysBySchema_[it->second.schema];
        std::erase(keys, key);
    }
    items_.erase(it);
    // The item's row and all its fields go first at the next save; later writes still apply.
    droppedItems_.insert(key);
    // The drop deletes the key's rows anyway, so its older marks are redundant. Marks set after
    // this point belong to the item's new life and are applied after the deletion.
    dirtyItems_.erase(key);
    std::erase_if(dirtyFields_, [&](const auto& kf) { return kf.first == key; });
}

// The reference is to the live list, which RegisterItem() grows and DropItem() shrinks, so copy it
// before a loop that may do either.
const std::vector<std::string>& GameDataStore::KeysOf(const std::string& schema) const {
    auto it = keysBySchema_.find(schema);
    return it == keysBySchema_.end() ? noKeys : it->second;
}

// Items that are registered but have no saved field do not appear.
std::map<std::string, std::map<std::string, FieldValue>> GameDataStore::SavedTable() const {
    std::map<std::string, std::map<std::string, FieldValue>> out;
    for (const auto& [key, item] : items_)
        for (const auto& [field, value] : item.fields) out[key][field] = value;
    return out;
}

Result<> GameDataStore::Save() {
    // This comes before the checks below, so a save with no changes succeeds even in a run that
    // keeps nothing.
    if (PendingChanges() == 0) return Result<>::Ok();
    engine::Storage* storage = engine::Storage::Current();
    if (memoryOnly_ || (storage && storage->readOnly() && storage->generation() == storageGeneration_)) {
        // Said once when the run began; the changes live on in memory.
        return Result<>::Fail("progress is not kept this run: " + engine::SaveStatus::reason());
    }
    Result<> result;
    // A different generation means another storage has been opened since; these changes belong to
    // the earlier one's progress.
    if (!storage || storage->generation() != storageGeneration_)
        result = Result<>::Fail("the data folder this store was loaded from is closed");
    else
        result = storage->Transaction([&] { return commit(*storage); });
    if (!result) {
        if (tablesMissing_) statements_.reset();  // prepared against tables the rollback took back
        engine::SaveStatus::Failed(fmt::format("game-data store: save failed: {}; {} pending changes kept, "
                                               "the next save retries",
                                               result.message(), PendingChanges()));
        return result;
    }
    // Reached only after the transaction succeeded. commit() leaves the pending sets alone, so a
    // second run of its body, or a retry by a later Save(), works from the same changes.
    tablesMissing_ = false;
    droppedItems_.clear();
    dirtyItems_.clear();
    dirtyFields_.clear();
    engine::SaveStatus::Succeeded();
    return result;
}

// The body of one save's transaction: may run twice (see Storage::Transaction).
Result<> GameDataStore::commit(engine::Storage& storage) {
    // The tables first: the save's statements are prepared against them.
    if (tablesMissing_)
        if (auto made = createTables(storage); !made) return made;
    // Kept only when all five statements prepared; otherwise the member stays empty and the next
    // attempt prepares them again.
    if (!statements_) {
        auto prepared = std::make_unique<Statements>(storage.db());
        if (!prepared->ok()) return Result<>::Fail(storage.ErrorText("cannot prepare the save"));
        statements_ = std::move(prepared);
    }
    Statements& st = *statements_;
    auto fail = [&](const std::string& doing) { return Result<>::Fail(storage.ErrorText(doing)); };
    // Dropped items first: writes made after the drop fill the item again.
    for (const auto& key : droppedItems_) {
        if (st.dropItem.reset().bind(1, std::string_view(key)).run() != SQLITE_DONE ||
            st.dropItemFields.reset().bind(1, std::string_view(key)).run() != SQLITE_DONE)
            return fail("cannot drop item \"" + key + "\"");
    }
    // Registrations alone write item rows; entries that merely hold saved values have no schema
    // and are passed over.
    for (const auto& key : dirtyItems_) {
        auto it = items_.find(key);
        if (it == items_.end() || it->second.schema.empty()) continue;
        // The statement is reused for each key, so it is reset before new values are bound.
        st.putItem.reset().bind(1, std::string_view(key)).bind(2, std::string_view(it->second.schema));
        if (st.putItem.bind(3, it->second.seq).run() != SQLITE_DONE) return fail("cannot save item \"" + key + "\"");
    }
    // The state in memory decides the action: a field written and then dropped before the save has
    // no value left, so its row is deleted.
    for (const auto& [key, field] : dirtyFields_) {
        const FieldValue* value = saved(key, field);
        Statement& write = value ? st.putField : st.dropField;
        write.reset().bind(1, std::string_view(key)).bind(2, std::string_view(field));
        if (value) {
            // The type goes in beside the value, since the storage class alone cannot tell, for
            // instance, a text from a list kept as JSON. Only putField has parameters 3 and 4.
            write.bind(3, static_cast<int32_t>(TypeOf(*value)));
            bindValue(write, 4, *value);
        }
        // Returning a failure midway leaves the rows already written to the enclosing transaction,
        // which undoes them together.
        if (write.run() != SQLITE_DONE) return fail(fmt::format("cannot save \"{}\".\"{}\"", key, field));
    }
    return Result<>::Ok();
}

}  // namespace kits
