#pragma once
// The game-data store: a static data set of typed items, a saved table of item and field
// values kept in memory, and saves that commit every pending change in one SQLite transaction
// through the engine's storage connection.
//
// Data-set form: see data_set_form.h (which checks the envelope), with values as ValueFromJson
// reads them.
#include "engine/storage/storage.h"
#include "kits/store/field_value.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kits {

class GameDataStore {
public:
    // The key under which a record's dictionary form holds its schema name.
    static constexpr const char* SchemaKey = "_schema";

    // Takes the static data set and reads the saved table from the open storage (creating the
    // store's tables in a new file). Without an open storage, or with a saved table it cannot
    // read, the store lives in memory for the run: the game plays on the data set and its saves
    // say progress is not kept (the file is never written). Tables the disk will not take yet
    // are made by the first save it takes; until then saves fail and are retried as usual.
    // Becomes Current(); a previously loaded store is dropped. Fails only for a bad data set.
    static engine::Result<> Load(const nlohmann::json& dataSet);
    static GameDataStore* Current();
    static void Unload();
    // Counts loads over the run (from 1), so a record can tell the store it was read from.
    uint64_t loadId() const { return loadId_; }
    ~GameDataStore();
    GameDataStore(const GameDataStore&) = delete;
    GameDataStore& operator=(const GameDataStore&) = delete;

    // The static field map of an item, or null when the data set has no such item.
    const nlohmann::json* StaticFields(const std::string& key) const;
    // Schema of a static or registered item; empty when unknown.
    const std::string& SchemaOf(const std::string& key) const;

    // Adds a key to a schema's items (listed after the static ones, in order of registration).
    // True when the key was new; a key already known stays where it is.
    bool RegisterItem(const std::string& schema, const std::string& key);

    // The saved value of (key, field), or `defaultValue` when nothing of that type is saved.
    template <typename T>
    T GetSaved(const std::string& key, const std::string& field, T defaultValue) const {
        if (const FieldValue* v = saved(key, field))
            if (const T* typed = std::get_if<T>(v)) return *typed;
        return defaultValue;
    }
    bool HasSaved(const std::string& key, const std::string& field) const { return saved(key, field) != nullptr; }

    // Puts a value into the saved table; it reaches the file with the next Save. An equal
    // value already saved is not written again.
    void Write(const std::string& key, const std::string& field, FieldValue value);
    void DropField(const std::string& key, const std::string& field);
    // Drops every saved value of the item and its registration; a static item stays listed.
    void DropItem(const std::string& key);

    // Item keys of a schema: static ones in data-set order, then registered ones.
    const std::vector<std::string>& KeysOf(const std::string& schema) const;
    // One newly built record per item key of the record's schema, in that order.
    template <typename Record>
    std::vector<Record> AllRecords() const {
        std::vector<Record> out;
        // Copy the keys: building a record may register, which may grow this very list.
        std::vector<std::string> keys = KeysOf(Record::SchemaName);
        out.reserve(keys.size());
        for (const auto& key : keys) out.emplace_back(key);
        return out;
    }

    // Commits every pending change in one transaction. Nothing pending: no I/O at all. On
    // failure the pending changes stay (the next Save retries) and the save status hears of it
    // (which logs the first failure of a run of them).
    engine::Result<> Save();
    size_t PendingChanges() const { return dirtyFields_.size() + dirtyItems_.size() + droppedItems_.size(); }

    // Every saved value (item key -> field key -> value), for dumps and tests.
    std::map<std::string, std::map<std::string, FieldValue>> SavedTable() const;

private:
    struct Item {
        std::string schema;      // registered schema; empty for items only saved into
        int64_t seq = 0;         // registration order
        std::unordered_map<std::string, FieldValue> fields;
    };
    struct Statements;
    GameDataStore();
    engine::Result<> loadDataSet(const nlohmann::json& dataSet);
    engine::Result<> loadSaved(engine::Storage& storage);
    engine::Result<> commit(engine::Storage& storage);
    const FieldValue* saved(const std::string& key, const std::string& field) const;

    nlohmann::json dataSet_;
    std::unordered_map<std::string, const nlohmann::json*> staticFields_;
    std::unordered_map<std::string, std::string> staticSchema_;
    std::unordered_map<std::string, std::vector<std::string>> keysBySchema_;
    std::unordered_map<std::string, Item> items_;
    int64_t nextSeq_ = 1;
    uint64_t storageGeneration_ = 0;
    uint64_t loadId_ = 0;
    bool memoryOnly_ = false;
    bool tablesMissing_ = false;  // the file has no store tables yet: the next save makes them
    std::set<std::pair<std::string, std::string>> dirtyFields_;
    std::set<std::string> dirtyItems_;
    std::set<std::string> droppedItems_;
    // Prepared on the first save and kept: saves are what the game waits for.
    std::unique_ptr<Statements> statements_;
};

}  // namespace kits
