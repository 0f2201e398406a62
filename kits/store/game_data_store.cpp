#include "kits/store/game_data_store.h"

#include "engine/log/log.h"
#include "kits/store/data_set_form.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cmath>

namespace kits {
using engine::Log;
using engine::StorageResult;
using nlohmann::json;

namespace {
std::unique_ptr<GameDataStore> current;
const std::string noSchema;
const std::vector<std::string> noKeys;

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return ok_; }
    sqlite3_stmt* get() const { return stmt_; }
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    void text(int i, const std::string& s) { sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT); }
    // Steps once and resets, so no finished statement lingers into the commit.
    bool done() {
        bool ok = sqlite3_step(stmt_) == SQLITE_DONE;
        sqlite3_reset(stmt_);
        return ok;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
};

void bindValue(Statement& st, int i, const FieldValue& value) {
    sqlite3_stmt* s = st.get();
    switch (TypeOf(value)) {
        case FieldType::Int: sqlite3_bind_int(s, i, std::get<int32_t>(value)); return;
        case FieldType::Float: {
            float f = std::get<float>(value);
            // SQLite turns a NaN REAL into NULL; non-finite floats go as their text.
            if (std::isfinite(f)) sqlite3_bind_double(s, i, f);
            else st.text(i, ValueToJson(value).get<std::string>());
            return;
        }
        case FieldType::Text: {
            const auto& t = std::get<Text>(value);
            if (t) st.text(i, *t);
            else sqlite3_bind_null(s, i);
            return;
        }
        default: {
            json j = ValueToJson(value);
            if (j.is_null()) sqlite3_bind_null(s, i);
            else st.text(i, j.dump());
        }
    }
}

std::optional<FieldValue> readValue(FieldType type, sqlite3_stmt* s, int col, std::string* why) {
    int storage = sqlite3_column_type(s, col);
    auto text = [&] {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, col)));
    };
    switch (type) {
        case FieldType::Int:
            if (storage == SQLITE_INTEGER) {
                sqlite3_int64 v = sqlite3_column_int64(s, col);
                if (v == static_cast<int32_t>(v)) return FieldValue{static_cast<int32_t>(v)};
            }
            break;
        case FieldType::Float:
            if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)
                return FieldValue{static_cast<float>(sqlite3_column_double(s, col))};
            if (storage == SQLITE_TEXT) return ValueFromJson(type, json(text()), why);
            break;
        case FieldType::Text:
            if (storage == SQLITE_NULL) return FieldValue{Text{}};
            if (storage == SQLITE_TEXT) return FieldValue{Text{text()}};
            break;
        default:
            if (storage == SQLITE_NULL && type != FieldType::Vector2) return ValueFromJson(type, nullptr, why);
            if (storage == SQLITE_TEXT) {
                json j = json::parse(text(), nullptr, false);
                if (!j.is_discarded()) return ValueFromJson(type, j, why);
            }
            break;
    }
    *why = fmt::format("stored value does not fit type {}", TypeName(type));
    return std::nullopt;
}
}  // namespace

struct GameDataStore::Statements {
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
GameDataStore::~GameDataStore() = default;

StorageResult GameDataStore::Load(const json& dataSet) {
    Unload();
    engine::Storage* storage = engine::Storage::Current();
    if (!storage) return StorageResult::Fail("game-data store: no data folder is open");
    std::unique_ptr<GameDataStore> store(new GameDataStore());
    if (auto r = store->loadDataSet(dataSet); !r) return r;
    if (auto r = store->loadSaved(*storage); !r) return r;
    store->storageGeneration_ = storage->generation();
    current = std::move(store);
    return StorageResult::Ok();
}

GameDataStore* GameDataStore::Current() { return current.get(); }

void GameDataStore::Unload() { current.reset(); }

StorageResult GameDataStore::loadDataSet(const json& dataSet) {
    if (auto envelope = CheckDataSetEnvelope(dataSet); !envelope) return StorageResult::Fail("data set: " + envelope.message());
    dataSet_ = dataSet;
    const json* items = &dataSet_["items"];
    for (size_t i = 0; i < items->size(); ++i) {
        const json& item = (*items)[i];
        const auto& k = item["key"].get_ref<const std::string&>();
        const json* schema = &item["schema"];
        const json* fields = item.contains("fields") ? &item["fields"] : nullptr;
        static const json noFields = json::object();
        staticFields_[k] = fields ? fields : &noFields;
        staticSchema_[k] = schema->get<std::string>();
        keysBySchema_[schema->get<std::string>()].push_back(k);
    }
    return StorageResult::Ok();
}

StorageResult GameDataStore::loadSaved(engine::Storage& storage) {
    if (auto r = storage.Exec(
            "CREATE TABLE IF NOT EXISTS store_items(key TEXT PRIMARY KEY NOT NULL, schema TEXT NOT NULL,"
            " seq INTEGER NOT NULL) WITHOUT ROWID;"
            "CREATE TABLE IF NOT EXISTS store_fields(item TEXT NOT NULL, field TEXT NOT NULL,"
            " type INTEGER NOT NULL, value, PRIMARY KEY(item, field)) WITHOUT ROWID;");
        !r)
        return r;
    sqlite3* db = storage.db();
    Statement items(db, "SELECT key, schema, seq FROM store_items ORDER BY seq");
    if (!items.ok()) return StorageResult::Fail(storage.ErrorText("cannot read the saved items"));
    int rc;
    while ((rc = sqlite3_step(items.get())) == SQLITE_ROW) {
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(items.get(), 0));
        std::string schema = reinterpret_cast<const char*>(sqlite3_column_text(items.get(), 1));
        int64_t seq = sqlite3_column_int64(items.get(), 2);
        nextSeq_ = std::max(nextSeq_, seq + 1);
        Item& item = items_[key];
        item.seq = seq;
        item.schema = schema;
        if (!staticSchema_.count(key)) keysBySchema_[schema].push_back(key);
    }
    if (rc != SQLITE_DONE) return StorageResult::Fail(storage.ErrorText("cannot read the saved items"));

    Statement fields(db, "SELECT item, field, type, value FROM store_fields");
    if (!fields.ok()) return StorageResult::Fail(storage.ErrorText("cannot read the saved fields"));
    while ((rc = sqlite3_step(fields.get())) == SQLITE_ROW) {
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(fields.get(), 0));
        std::string field = reinterpret_cast<const char*>(sqlite3_column_text(fields.get(), 1));
        int type = sqlite3_column_int(fields.get(), 2);
        std::string why = "unknown field type " + std::to_string(type);
        std::optional<FieldValue> value;
        if (type >= 0 && type <= static_cast<int>(FieldType::RecordList))
            value = readValue(static_cast<FieldType>(type), fields.get(), 3, &why);
        // The row stays in the file untouched unless the game writes that field again.
        if (!value) Log::Warningf("game-data store: skipped saved \"{}\".\"{}\": {}", key, field, why);
        else items_[key].fields[field] = std::move(*value);
    }
    if (rc != SQLITE_DONE) return StorageResult::Fail(storage.ErrorText("cannot read the saved fields"));
    return StorageResult::Ok();
}

const json* GameDataStore::StaticFields(const std::string& key) const {
    auto it = staticFields_.find(key);
    return it == staticFields_.end() ? nullptr : it->second;
}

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
    Item& item = items_[key];
    item.schema = schema;
    item.seq = nextSeq_++;
    keysBySchema_[schema].push_back(key);
    dirtyItems_.insert(key);
    return true;
}

const FieldValue* GameDataStore::saved(const std::string& key, const std::string& field) const {
    auto it = items_.find(key);
    if (it == items_.end()) return nullptr;
    auto f = it->second.fields.find(field);
    return f == it->second.fields.end() ? nullptr : &f->second;
}

void GameDataStore::Write(const std::string& key, const std::string& field, FieldValue value) {
    auto& fields = items_[key].fields;
    auto it = fields.find(field);
    if (it != fields.end() && it->second == value) return;
    fields[field] = std::move(value);
    dirtyFields_.emplace(key, field);
}

void GameDataStore::DropField(const std::string& key, const std::string& field) {
    auto it = items_.find(key);
    if (it == items_.end() || it->second.fields.erase(field) == 0) return;
    dirtyFields_.emplace(key, field);
}

void GameDataStore::DropItem(const std::string& key) {
    auto it = items_.find(key);
    if (it == items_.end()) return;
    if (!it->second.schema.empty() && !staticSchema_.count(key)) {
        auto& keys = keysBySchema_[it->second.schema];
        std::erase(keys, key);
    }
    items_.erase(it);
    // The item's row and all its fields go first at the next save; later writes still apply.
    droppedItems_.insert(key);
    dirtyItems_.erase(key);
    std::erase_if(dirtyFields_, [&](const auto& kf) { return kf.first == key; });
}

const std::vector<std::string>& GameDataStore::KeysOf(const std::string& schema) const {
    auto it = keysBySchema_.find(schema);
    return it == keysBySchema_.end() ? noKeys : it->second;
}

std::map<std::string, std::map<std::string, FieldValue>> GameDataStore::SavedTable() const {
    std::map<std::string, std::map<std::string, FieldValue>> out;
    for (const auto& [key, item] : items_)
        for (const auto& [field, value] : item.fields) out[key][field] = value;
    return out;
}

StorageResult GameDataStore::Save() {
    if (PendingChanges() == 0) return StorageResult::Ok();
    engine::Storage* storage = engine::Storage::Current();
    StorageResult result;
    if (!storage || storage->generation() != storageGeneration_)
        result = StorageResult::Fail("the data folder this store was loaded from is closed");
    else
        result = commit(*storage);
    if (!result)
        Log::Errorf("game-data store: save failed: {}; {} pending changes kept, the next save retries",
                    result.message, PendingChanges());
    return result;
}

StorageResult GameDataStore::commit(engine::Storage& storage) {
    if (!statements_) {
        auto prepared = std::make_unique<Statements>(storage.db());
        if (!prepared->ok()) return StorageResult::Fail(storage.ErrorText("cannot prepare the save"));
        statements_ = std::move(prepared);
    }
    Statement& putItem = statements_->putItem;
    Statement& dropItem = statements_->dropItem;
    Statement& dropItemFields = statements_->dropItemFields;
    Statement& putField = statements_->putField;
    Statement& dropField = statements_->dropField;
    if (auto r = storage.Begin(); !r) return r;
    auto fail = [&](const std::string& doing) {
        auto r = StorageResult::Fail(storage.ErrorText(doing));
        storage.Rollback();
        return r;
    };
    // Dropped items first: writes made after the drop fill the item again.
    for (const auto& key : droppedItems_) {
        dropItem.reset();
        dropItem.text(1, key);
        dropItemFields.reset();
        dropItemFields.text(1, key);
        if (!dropItem.done() || !dropItemFields.done()) return fail("cannot drop item \"" + key + "\"");
    }
    for (const auto& key : dirtyItems_) {
        auto it = items_.find(key);
        if (it == items_.end() || it->second.schema.empty()) continue;
        putItem.reset();
        putItem.text(1, key);
        putItem.text(2, it->second.schema);
        sqlite3_bind_int64(putItem.get(), 3, it->second.seq);
        if (!putItem.done()) return fail("cannot save item \"" + key + "\"");
    }
    for (const auto& [key, field] : dirtyFields_) {
        const FieldValue* value = saved(key, field);
        Statement& st = value ? putField : dropField;
        st.reset();
        st.text(1, key);
        st.text(2, field);
        if (value) {
            sqlite3_bind_int(st.get(), 3, static_cast<int>(TypeOf(*value)));
            bindValue(st, 4, *value);
        }
        if (!st.done()) return fail(fmt::format("cannot save \"{}\".\"{}\"", key, field));
    }
    if (auto r = storage.Commit(); !r) return r;
    droppedItems_.clear();
    dirtyItems_.clear();
    dirtyFields_.clear();
    return StorageResult::Ok();
}

}  // namespace kits
