/*
 * Turns a capture into the stored record of its template. A filled CatchTime marks the record as
 * taken, which decides between writing everything and refilling only. Both ways end in one save.
 */
#include "game/catch/catch_record.h"

#include "game/core/game_data_manager.h"

#include <fmt/format.h>

namespace game {

std::string CatchDateText(const engine::LocalDate& date) {
    return fmt::format("{}/{}/{}", date.month, date.day, date.year);
}

bool SaveCaughtAnimal(PokemonInfo& caught) {
    GameDataManager& gdm = *GameDataManager::Instance();
    const std::string key = GameDataManager::getItemKey(caught.ID());
    // False here means that nothing was written or saved, not that the template was caught before.
    if (key.empty()) return false;
    GDEpokemonDataData record(key);
    const kits::Text& caughtOn = record.CatchTime.get();
    const bool first = !caughtOn || caughtOn->empty();
    if (first) {
        // The date must be set before CatchDate() is copied into the record below.
        caught.setCatchDate(CatchDateText(engine::WallClock::Local()));
        record.gender = caught.Gender();
        record.Level = caught.PokemonLevel();
        record.HP = caught.Hp();
        record.close = caught.Close();
        record.Weight = caught.Weight();
        record.Height = caught.Height();
        record.CP = caught.Cp();
        record.catalyst = caught.Catalyst();
        record.beans = caught.Beans();
        record.evolve = caught.Evolve();
        record.CatchTime = kits::Text{caught.CatchDate()};
        record.UID = kits::Text{caught.UniqueID()};
    } else {
        // A record with HP 80 and close 30 gets close 80; its other fields stay those of the first
        // animal.
        record.close = record.HP.get();
    }
    gdm.Save();
    return first;
}

}  // namespace game
