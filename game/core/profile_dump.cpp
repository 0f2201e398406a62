/*
 * Writes the profile as one line of JSON: user record, caught animals, timers and preferences.
 * DumpProfile builds the records by key instead of asking a live manager, recordJson walks their
 * fields, and valueJson picks each value's form from its type at compile time. Without a valid
 * data set only the preferences are written.
 */
#include "game/core/profile_dump.h"

#include "engine/script/field_writer.h"
#include "engine/script/script_driver.h"
#include "engine/storage/storage.h"
#include "game/core/game_data_config.h"
#include "game/core/records/records.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <type_traits>

namespace game {
namespace {
// Floats as the shortest text that reads back as the same 32-bit float.
nlohmann::json floatJson(float f) {
    // The JSON library would write NaN or infinity as null; as text the value stays readable.
    if (!std::isfinite(f)) return engine::FormatFloat(f);
    // Widening 0.1f directly to double would print 0.10000000149011612; going through the short
    // text prints 0.1.
    return std::stod(engine::FormatFloat(f));
}

// The list types are tested before the general optional, because their elements need converting
// one by one. An absent list becomes null, an empty one [].
template <typename T>
nlohmann::json valueJson(const T& v) {
    if constexpr (std::is_same_v<T, float>) {
        return floatJson(v);
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        return nlohmann::json::array({floatJson(v.x), floatJson(v.y)});
    } else if constexpr (std::is_same_v<T, kits::FloatList>) {
        if (!v) return nullptr;
        auto a = nlohmann::json::array();
        for (float f : *v) a.push_back(floatJson(f));
        return a;
    } else if constexpr (kits::IsRecordList<T>::value) {
        if (!v) return nullptr;
        auto a = nlohmann::json::array();
        // Members appear by key only; their fields are not nested here.
        for (const auto& m : *v) a.push_back(m.Key());
        return a;
    } else if constexpr (kits::IsOptional<T>::value) {
        if (!v) return nullptr;
        return *v;
    } else {
        return v;
    }
}

template <typename Record>
nlohmann::json recordJson(const Record& r) {
    nlohmann::json out = nlohmann::json::object();
    r.forEachField([&](const char* key, const auto& member) {
        using M = std::decay_t<decltype(member)>;
        // A field wrapper is unwrapped with get() so that valueJson sees the plain type; other
        // members go in as they are.
        if constexpr (kits::IsField<M>::value) out[key] = valueJson(member.get());
        else out[key] = valueJson(member);
    });
    return out;
}
}  // namespace

void DumpProfile(std::ostream& out) {
    nlohmann::json doc = nlohmann::json::object();
    if (EnsureGameDataLoaded()) {
        doc["User1"] = recordJson(GDEUserData(GDEItemKeys::User_User1));
        nlohmann::json caught = nlohmann::json::object();
        for (const char* key : PokemonTemplateKeys) {
            GDEpokemonDataData animal(key);
            // A non-empty CatchTime, as setCatchDate writes it, is what marks an animal as caught;
            // the others are left out.
            if (!animal.CatchTime.get().value_or("").empty()) caught[key] = recordJson(animal);
        }
        doc["caught"] = caught;
        nlohmann::json timers = nlohmann::json::array();
        GDETimerListData list("CDTimer");
        if (list.timerlist)
            for (const auto& t : *list.timerlist) timers.push_back({{"key", t.Key()}, {"time", t.time.get()}});
        doc["timers"] = timers;
    }
    nlohmann::json prefs = nlohmann::json::object();
    // Outside the check above, so preferences appear even when no store could be loaded.
    for (const auto& [key, value] : engine::PlayerPrefs::All()) prefs[key] = value;
    doc["prefs"] = prefs;
    out << doc.dump() << "\n";
}

void RegisterProfileDump() { engine::ScriptDriver::RegisterDump("profile", [](std::ostream& out) { DumpProfile(out); }); }

}  // namespace game
