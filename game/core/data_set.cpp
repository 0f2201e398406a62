/*
 * Loads the game's data set from JSON and refuses it unless it has the exact shape the game relies
 * on. Text is read with a size limit, parsed, then validated in stages: the general envelope, each
 * field against its schema, the fixed tables, the required single items and last the shop. Later
 * stages index into the JSON without checking again, so the order of the stages matters.
 * Validation stops at the first problem and returns it as a message; an empty string means the
 * data passed.
 */
#include "game/core/data_set.h"

#include "engine/files/files.h"
#include "engine/files/shipped_data.h"

#include "game/core/records/records.h"
#include "game/core/shop_offers.h"
#include "kits/store/data_set_form.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <map>
#include <set>

namespace game {
using nlohmann::json;

std::filesystem::path DefaultDataSetPath() { return engine::ShippedDataFolder() / "gamedata.json"; }

engine::Result<json> LoadDataSet(const std::filesystem::path& file) {
    auto text = engine::ReadWholeFile(file, static_cast<uint64_t>(kMaxDataSetBytes), "data set");
    if (!text) return engine::Result<>::Fail(text.message());
    return ParseDataSet(*text, file.filename().string());
}

// Failures of parsing and of validation both get `origin` in front, so the message names its
// source. The JSON is returned only when both steps pass.
engine::Result<json> ParseDataSet(const std::string& text, const std::string& origin) {
    auto parsed = kits::ParseDataSetText(text);
    if (!parsed) return engine::Result<>::Fail(origin + ": " + parsed.message());
    if (std::string why = ValidateDataSet(*parsed); !why.empty()) return engine::Result<>::Fail(origin + ": " + why);
    return parsed;
}

namespace {
// One item of the list under validation. `fields` points into the JSON passed in, or to a shared
// empty object, so the JSON must outlive it.
struct Item {
    std::string key;
    std::string schema;
    const json* fields;
};

const RecordSchema* findSchema(const std::string& name) {
    for (const auto& s : RecordSchemas)
        if (name == s.name) return &s;
    return nullptr;
}

std::string where(const std::string& key, const char* field) {
    return fmt::format("item \"{}\" field \"{}\"", key, field);
}

// Checks the items of one schema: count, keys in order, and per-item rules.
template <typename PerItem>
std::string checkTable(const std::vector<const Item*>& items, const char* schema, size_t count,
                       const std::function<std::string(size_t)>& keyAt, PerItem perItem) {
    // The count is checked first, so the loop can index both the items and the expected keys up to
    // `count`.
    if (items.size() != count)
        return fmt::format("schema \"{}\" has {} items; the game needs exactly {}", schema, items.size(), count);
    for (size_t i = 0; i < count; ++i) {
        if (items[i]->key != keyAt(i))
            return fmt::format("schema \"{}\" item {} is \"{}\"; expected \"{}\" (order matters)", schema, i,
                               items[i]->key, keyAt(i));
        if (std::string why = perItem(i, *items[i]); !why.empty()) return why;
    }
    return {};
}

// Returns the problem, or an empty string when the field is a list. Callers run this before they
// index the field, because reading a missing key of a const JSON object is not allowed.
std::string requireList(const Item& item, const char* field, bool nonEmpty) {
    auto it = item.fields->find(field);
    if (it == item.fields->end()) return where(item.key, field) + " is missing";
    if (!it->is_array()) return where(item.key, field) + " must be a list, not null";
    if (nonEmpty && it->empty()) return where(item.key, field) + ": list must not be empty";
    return {};
}
}  // namespace

std::string ValidateDataSet(const json& data) {
    // The envelope (list, keys, schemas, field maps) is the store's form; the rest is the game's.
    if (auto envelope = kits::CheckDataSetEnvelope(data); !envelope) return envelope.message();
    std::vector<Item> items;
    for (const json& item : data["items"]) {
        std::string key = item["key"];
        std::string schemaName = item["schema"];
        const RecordSchema* schema = findSchema(schemaName);
        if (!schema) return fmt::format("item \"{}\" has the unknown schema \"{}\"", key, schemaName);
        // Static, because the items keep a pointer to it after this pass of the loop.
        static const json noFields = json::object();
        const json* fields = item.contains("fields") ? &item["fields"] : &noFields;
        for (const auto& [name, value] : fields->items()) {
            const kits::FieldSpec* spec = nullptr;
            for (const auto& f : schema->fields)
                if (name == f.name) spec = &f;
            if (!spec) return fmt::format("item \"{}\" has the unknown field \"{}\" (schema \"{}\")", key, name, schemaName);
            // Checks the value against the type in the schema; the typed reads further down depend
            // on this having passed.
            if (auto v = kits::ValueFromJson(spec->type, value); !v) return where(key, spec->name) + ": " + v.message();
        }
        items.push_back({key, schemaName, fields});
    }

    // Both maps point into `items`, so they are filled only once the vector is complete; growing
    // it would move the items and leave the pointers dangling.
    std::map<std::string, std::vector<const Item*>> bySchema;
    std::map<std::string, const Item*> byKey;
    for (const auto& item : items) {
        bySchema[item.schema].push_back(&item);
        byKey[item.key] = &item;
    }
    // Empty when the item lacks the field, so each caller decides whether that is an error or a
    // default.
    auto intField = [](const Item& item, const char* field) -> std::optional<int> {
        auto it = item.fields->find(field);
        if (it == item.fields->end()) return std::nullopt;
        return it->get<int>();
    };

    // Looking up a schema without items creates an empty list, which checkTable then reports as a
    // wrong count.
    std::string why = checkTable(
        bySchema[GDESchemaKeys::pokemonData], GDESchemaKeys::pokemonData, PokemonTemplateKeys.size(),
        [](size_t i) { return std::string(PokemonTemplateKeys[i]); },
        [&](size_t i, const Item& item) -> std::string {
            // The id must equal the position: the first item has id 0, the second 1. A missing id
            // fails too.
            auto id = intField(item, GDEpokemonDataData::idKey);
            if (!id || *id != static_cast<int>(i))
                return where(item.key, "id") + fmt::format(" must be {}, its position", i);
            for (const char* range : {GDEpokemonDataData::gender_rangeKey, GDEpokemonDataData::Weight_rangeKey,
                                      GDEpokemonDataData::Height_rangeKey})
                if (std::string w = requireList(item, range, true); !w.empty()) return w;
            for (const auto& g : (*item.fields)[GDEpokemonDataData::gender_rangeKey])
                if (g != 0 && g != 1) return where(item.key, "gender_range") + ": genders are 0 or 1";
            for (const char* range : {GDEpokemonDataData::Weight_rangeKey, GDEpokemonDataData::Height_rangeKey})
                for (const auto& v : (*item.fields)[range])
                    if (!v.is_number() || v.get<double>() <= 0) return where(item.key, range) + ": limits must be above 0";
            // An absent or empty value passes; only a filled string is refused.
            if (auto it = item.fields->find(GDEpokemonDataData::CatchTimeKey);
                it != item.fields->end() && it->is_string() && !it->get<std::string>().empty())
                return where(item.key, "CatchTime") + " must be empty in the data set";
            return {};
        });
    if (!why.empty()) return why;

    // Row keys count from 1, so the first must be "1" and the last the number of rows.
    why = checkTable(
        bySchema[GDESchemaKeys::Experience], GDESchemaKeys::Experience, ExperienceRows,
        [](size_t i) { return fmt::to_string(i + 1); },
        [&](size_t, const Item& item) -> std::string {
            auto need = intField(item, GDEExperienceData::Need_XPKey);
            if (!need || *need <= 0) return where(item.key, "Need_XP") + " must be above 0";
            return {};
        });
    if (!why.empty()) return why;

    why = checkTable(
        bySchema[GDESchemaKeys::PokemonPowerUp], GDESchemaKeys::PokemonPowerUp, PowerUpRows,
        [](size_t i) { return fmt::format("pokemonlevel{}", i + 1); },
        [&](size_t, const Item& item) -> std::string {
            // A missing cost is refused like a negative one; 0 is allowed.
            for (const char* cost : {GDEPokemonPowerUpData::catalyst_requiredKey, GDEPokemonPowerUpData::beans_requiredKey}) {
                auto v = intField(item, cost);
                if (!v || *v < 0) return where(item.key, cost) + " must be 0 or more";
            }
            return {};
        });
    if (!why.empty()) return why;

    // Finds an item by key, but gives null when it belongs to another schema, so a key reused
    // elsewhere counts as missing.
    auto require = [&](const char* key, const char* schema) -> const Item* {
        auto it = byKey.find(key);
        return it != byKey.end() && it->second->schema == schema ? it->second : nullptr;
    };
    const Item* user = require(GDEItemKeys::User_User1, GDESchemaKeys::User);
    if (!user) return "item \"User1\" of schema \"User\" is missing";
    // A missing level counts as 0. The level must stay below the number of experience rows: with
    // 40 rows, 39 would pass and 40 fail.
    auto level = intField(*user, GDEUserData::User_levelKey).value_or(0);
    if (level < 0 || level >= ExperienceRows)
        return where("User1", "User_level") + fmt::format(" is {}; it must lie between 0 and {}", level, ExperienceRows - 1);

    // Describes an item that must exist and hold a list of keys, with the schema those keys should
    // belong to.
    struct ListItem {
        const char* key;
        const char* schema;
        const char* field;
        const char* memberSchema;
    };
    for (const ListItem& l : {ListItem{GDEItemKeys::TimerList_CDTimer, GDESchemaKeys::TimerList,
                                       GDETimerListData::timerlistKey, GDESchemaKeys::Timer},
                              ListItem{GDEItemKeys::MarkerInfoList_markerStateList, GDESchemaKeys::MarkerInfoList,
                                       GDEMarkerInfoListData::markerlistKey, GDESchemaKeys::MarkerInfo}}) {
        const Item* item = require(l.key, l.schema);
        if (!item) return fmt::format("item \"{}\" of schema \"{}\" is missing", l.key, l.schema);
        // The list itself must be there, but it may be empty.
        if (std::string w = requireList(*item, l.field, false); !w.empty()) return w;
        for (const auto& member : (*item->fields)[l.field]) {
            auto it = byKey.find(member.get<std::string>());
            // Only a key that names an item of the wrong schema is an error; a key that matches no
            // item is accepted.
            if (it != byKey.end() && it->second->schema != l.memberSchema)
                return where(l.key, l.field) + fmt::format(": \"{}\" is not an item of \"{}\"",
                                                           member.get<std::string>(), l.memberSchema);
        }
    }

    // Offers are passed on in the order they have in the data. A missing shop item is not reported
    // here but handed over as null, which leaves that case to the shop's own check.
    std::vector<shop::OfferItem> offers;
    for (const Item* o : bySchema[GDESchemaKeys::ShopOffer]) offers.push_back({o->key, o->fields});
    const Item* shopItem = require(GDEItemKeys::Shop_shop, GDESchemaKeys::Shop);
    return shop::ValidateShopData(offers, shopItem ? shopItem->fields : nullptr);
}

}  // namespace game
