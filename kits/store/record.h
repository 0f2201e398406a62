#pragma once
// Typed records over the game-data store. A record is a view of one item: it holds its own
// copy of the fields, reads the store when built, and writes a changed field into the store's
// saved table at once (the file sees it at the next save).
//
// A record class lists its fields once, through forEachField; TypedRecord does the rest.
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "kits/store/field_value.h"
#include "kits/store/game_data_store.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace kits {

class GameDataRecord {
public:
    virtual ~GameDataRecord() = default;
    const std::string& Key() const { return _key; }

    virtual void LoadFromDict(const std::string& dataKey, const nlohmann::json* dict) = 0;
    virtual void LoadFromSavedData(const std::string& dataKey) = 0;
    virtual void UpdateCustomItems(bool rebuildKeyList) = 0;
    virtual std::map<std::string, FieldValue> SaveToDict() const = 0;

    // The load of the store the record was read from; 0 when none was loaded.
    uint64_t readFrom() const { return readFrom_; }

protected:
    GameDataRecord() = default;
    GameDataRecord(const GameDataRecord&) = default;
    GameDataRecord& operator=(const GameDataRecord&) = default;
    std::string _key;
    uint64_t readFrom_ = 0;
};

// The store records run against, logging once per run when none is loaded (then a record
// reads as zero values and writes go nowhere, loudly).
inline GameDataStore* StoreForRecords() {
    GameDataStore* store = GameDataStore::Current();
    if (!store) {
        static bool told = false;
        if (!told) engine::Log::Error("game-data store: a record was used before the store was loaded");
        told = true;
    }
    return store;
}

// The store a record writes into: only the one it was read from. A record read while no store
// was loaded holds zero values, not the player's; written into a store loaded later, they
// would be saved over the real profile.
inline GameDataStore* StoreForWrites(const GameDataRecord& record) {
    GameDataStore* store = StoreForRecords();
    if (!store || store->loadId() == record.readFrom()) return store;
    static bool told = false;
    if (!told)
        engine::Log::Errorf("game-data store: record \"{}\" was read {}; its changes are not written into the "
                            "store loaded since",
                            record.Key(),
                            record.readFrom() == 0 ? "before any store was loaded" : "from an earlier store");
    told = true;
    return nullptr;
}

template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};

// A plain field as a property: reading gives the in-memory value; assigning runs the setter,
// which does nothing for an equal value and otherwise writes (item key, field key) -> value.
template <typename T>
class Field {
public:
    using Value = T;
    Field(const GameDataRecord* owner, const char* key) : owner_(owner), key_(key) {}
    // Owners rebind: a record's copy builds its own fields and copies the values.
    Field(const Field&) = delete;

    Field& operator=(const Field& other) { return *this = other.value_; }
    Field& operator=(const T& v) {
        if (SameValue(FieldValue{value_}, FieldValue{v})) return *this;
        value_ = v;
        if (GameDataStore* store = StoreForWrites(*owner_)) store->Write(owner_->Key(), key_, FieldValue{value_});
        return *this;
    }
    template <typename U, typename = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                                      !std::is_same_v<std::decay_t<U>, T> &&
                                                      !std::is_same_v<std::decay_t<U>, Field>>>
    Field& operator=(U&& v) {
        return *this = T(std::forward<U>(v));
    }
    template <typename U = T, typename = std::enable_if_t<std::is_arithmetic_v<U>>>
    Field& operator+=(U d) {
        return *this = static_cast<T>(value_ + d);
    }
    template <typename U = T, typename = std::enable_if_t<std::is_arithmetic_v<U>>>
    Field& operator-=(U d) {
        return *this = static_cast<T>(value_ - d);
    }

    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    // Reaches into the value like the optional it may be: `user.User_name->size()`.
    auto operator->() const {
        if constexpr (IsOptional<T>::value) return value_.operator->();
        else return &value_;
    }
    const char* key() const { return key_; }

    // Sets without the setter: for the record's own load steps, which read the store.
    void LoadValue(const T& v) { value_ = v; }

private:
    const GameDataRecord* owner_;
    const char* key_;
    T value_{};
};

// A list of records of one schema; stored as the member records' item keys.
template <typename Member>
struct RecordList : std::optional<std::vector<Member>> {
    using std::optional<std::vector<Member>>::optional;
    using std::optional<std::vector<Member>>::operator=;
    using MemberType = Member;
};

template <typename T> struct IsRecordList : std::false_type {};
template <typename M> struct IsRecordList<RecordList<M>> : std::true_type {};
template <typename T> struct IsField : std::false_type {};
template <typename T> struct IsField<Field<T>> : std::true_type {};

template <typename T> constexpr FieldType PlainType = FieldType::Int;
template <> inline constexpr FieldType PlainType<int32_t> = FieldType::Int;
template <> inline constexpr FieldType PlainType<float> = FieldType::Float;
template <> inline constexpr FieldType PlainType<Text> = FieldType::Text;
template <> inline constexpr FieldType PlainType<glm::vec2> = FieldType::Vector2;
template <> inline constexpr FieldType PlainType<IntList> = FieldType::IntList;
template <> inline constexpr FieldType PlainType<FloatList> = FieldType::FloatList;

template <typename Member>
constexpr FieldType MemberType() {
    if constexpr (IsField<Member>::value) return PlainType<typename Member::Value>;
    else if constexpr (IsRecordList<Member>::value) return FieldType::RecordList;
    else return PlainType<Member>;
}

template <typename Member>
constexpr const char* MemberSchemaOf() {
    if constexpr (IsRecordList<Member>::value) return Member::MemberType::SchemaName;
    else return nullptr;
}

// One field of a schema, as the data-set validator and the dumps see it.
struct FieldSpec {
    const char* name;
    FieldType type;
    const char* memberSchema;  // for a list of records; else null
};

template <typename Derived>
class TypedRecord : public GameDataRecord {
public:
    void LoadFromDict(const std::string& dataKey, const nlohmann::json* dict) override {
        _key = dataKey;
        if (dict) {
            self().forEachField([&](const char* fieldKey, auto& member) {
                if (auto it = dict->find(fieldKey); it != dict->end()) loadJson(member, fieldKey, *it);
            });
        }
        LoadFromSavedData(dataKey);
    }

    void LoadFromSavedData(const std::string& dataKey) override {
        _key = dataKey;
        GameDataStore* store = StoreForRecords();
        if (!store) return;
        readFrom_ = store->loadId();
        self().forEachField([&](const char* fieldKey, auto& member) {
            using M = std::decay_t<decltype(member)>;
            if constexpr (IsField<M>::value) {
                member.LoadValue(store->GetSaved(_key, fieldKey, member.get()));
            } else if constexpr (IsRecordList<M>::value) {
                if (store->HasSaved(_key, fieldKey)) setMembers(member, store->GetSaved(_key, fieldKey, KeyList{}));
            } else {
                member = store->GetSaved(_key, fieldKey, static_cast<const M&>(member));
            }
        });
    }

    void UpdateCustomItems(bool rebuildKeyList) override {
        GameDataStore* store = StoreForWrites(*this);
        self().forEachField([&](const char*, auto& member) {
            using M = std::decay_t<decltype(member)>;
            if constexpr (IsRecordList<M>::value) {
                if (!member) return;
                for (auto& m : *member) {
                    if (store && rebuildKeyList) store->RegisterItem(M::MemberType::SchemaName, m.Key());
                    m.UpdateCustomItems(rebuildKeyList);
                }
            }
        });
    }

    std::map<std::string, FieldValue> SaveToDict() const override {
        std::map<std::string, FieldValue> out;
        out[GameDataStore::SchemaKey] = Text{Derived::SchemaName};
        self().forEachField([&](const char* fieldKey, const auto& member) { out[fieldKey] = toValue(member); });
        return out;
    }

    // Drops every saved value of the item (and its registration), then reloads the static
    // values.
    void ResetAll() {
        if (GameDataStore* store = StoreForWrites(*this)) store->DropItem(_key);
        self().forEachField([&](const char* fieldKey, auto& member) { reloadStatic(member, fieldKey); });
    }

    // A copy under a fresh unique key, written through the setters and the Set_ operations.
    Derived ShallowClone() const { return cloneAs(false); }
    // The same, also cloning each member of a list of records.
    Derived DeepClone() const { return cloneAs(true); }

protected:
    TypedRecord() = default;
    TypedRecord(const TypedRecord&) = default;
    TypedRecord& operator=(const TypedRecord&) = default;

    // Construction: static values, overridden by saved ones, then the key joins its schema.
    void Construct(const std::string& key) {
        _key = key;
        GameDataStore* store = StoreForRecords();
        if (!store) return;
        readFrom_ = store->loadId();
        if (const nlohmann::json* dict = store->StaticFields(key)) LoadFromDict(key, dict);
        else LoadFromSavedData(key);
        store->RegisterItem(Derived::SchemaName, key);
    }

    // Writes a list as a whole, without comparison.
    template <typename M>
    void SetList(const char* fieldKey, const M& list) {
        if (GameDataStore* store = StoreForWrites(*this)) store->Write(_key, fieldKey, toValue(list));
    }

    template <typename M>
    void ResetField(const char* fieldKey, M& member) {
        if (GameDataStore* store = StoreForWrites(*this)) store->DropField(_key, fieldKey);
        reloadStatic(member, fieldKey);
    }

private:
    Derived& self() { return static_cast<Derived&>(*this); }
    const Derived& self() const { return static_cast<const Derived&>(*this); }

    template <typename M>
    static FieldValue toValue(const M& member) {
        if constexpr (IsField<M>::value) return FieldValue{member.get()};
        else if constexpr (IsRecordList<M>::value) {
            if (!member) return KeyList{};
            std::vector<std::string> keys;
            keys.reserve(member->size());
            for (const auto& m : *member) keys.push_back(m.Key());
            return KeyList{std::move(keys)};
        } else return FieldValue{member};
    }

    template <typename M>
    static void setMembers(M& member, const KeyList& keys) {
        if (!keys) {
            member = std::nullopt;
            return;
        }
        std::vector<typename M::MemberType> members;
        members.reserve(keys->size());
        for (const auto& k : *keys) members.emplace_back(k);
        member = std::move(members);
    }

    template <typename M>
    void assign(M& member, const FieldValue& v) {
        if constexpr (IsField<M>::value) member.LoadValue(std::get<typename M::Value>(v));
        else if constexpr (IsRecordList<M>::value) setMembers(member, std::get<KeyList>(v));
        else member = std::get<M>(v);
    }

    template <typename M>
    void loadJson(M& member, const char* fieldKey, const nlohmann::json& j) {
        if (auto v = ValueFromJson(MemberType<M>(), j)) assign(member, *v);
        else engine::Log::Warningf("record \"{}\": static \"{}\" ignored: {}", _key, fieldKey, v.message());
    }

    template <typename M>
    void reloadStatic(M& member, const char* fieldKey) {
        assign(member, ZeroValue(MemberType<M>()));
        GameDataStore* store = StoreForRecords();
        const nlohmann::json* dict = store ? store->StaticFields(_key) : nullptr;
        if (!dict) return;
        if (auto it = dict->find(fieldKey); it != dict->end()) loadJson(member, fieldKey, *it);
    }

    static std::string newUniqueKey() {
        // A version-4 UUID drawn from the engine's generator, so runs stay reproducible.
        uint32_t w[4];
        for (auto& x : w) x = engine::Random::NextUInt();
        w[1] = (w[1] & 0xffff0fffu) | 0x00004000u;
        w[2] = (w[2] & 0x3fffffffu) | 0x80000000u;
        return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:04x}{:08x}", w[0], w[1] >> 16, w[1] & 0xffffu, w[2] >> 16,
                           w[2] & 0xffffu, w[3]);
    }

    Derived cloneAs(bool deep) const {
        Derived clone(newUniqueKey());
        Derived::forEachPair(self(), clone, [&](const char* fieldKey, const auto& from, auto& to) {
            using M = std::decay_t<decltype(from)>;
            if constexpr (IsField<M>::value) {
                to = from.get();
            } else {
                to = from;
                if constexpr (IsRecordList<M>::value) {
                    if (deep && to)
                        for (auto& m : *to) m = m.DeepClone();
                }
                clone.SetList(fieldKey, to);
            }
        });
        return clone;
    }
};

}  // namespace kits
