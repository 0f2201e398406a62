/*
 * Builds one animal's values, either rolled from a template and the player's level or taken as
 * given. The rolling constructor reads its tables through the live GameDataManager, and its steps
 * feed one another: the level picks the power-up row and the number of hp rolls, then level and hp
 * together give cp. The other constructor stores its arguments unchanged, cp included.
 */
#include "game/core/pokemon_info.h"

#include "engine/random/random.h"
#include "engine/script/field_writer.h"
#include "game/core/game_data_manager.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

PokemonInfo::PokemonInfo(int templateId, int user_level) {
    GameDataManager* gdm = GameDataManager::Instance();
    if (!gdm) return;
    pokemondatas = gdm->getPokemonDataList();
    // This return and the one above leave the members not yet set at their defaults.
    if (templateId < 0 || templateId >= static_cast<int>(pokemondatas.size())) return;
    pokemonRandomlevel = {user_level - 1, user_level, user_level + 1};
    const GDEpokemonDataData& t = pokemondatas[static_cast<size_t>(templateId)];
    pokemondata = t;
    id = templateId;
    name = t.name.get().value_or("");
    const std::vector<int32_t> genders = t.gender_range.value_or(std::vector<int32_t>{});
    if (!genders.empty()) gender = genders[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(genders.size())))];
    pokemonLevel = pokemonRandomlevel[static_cast<size_t>(engine::Random::Range(0, 3))];
    // The candidates start one below the player's level: at level 1 they are 0, 1 and 2, and the 0
    // is raised to 1.
    if (pokemonLevel < 1) pokemonLevel = 1;
    pokemonPowerUpData = gdm->getPokemonPowerUpData(pokemonLevel);
    hp = 0;
    // One separate draw per level: level 3 gives 30 plus three picks from HpRandom.
    for (int i = 0; i < pokemonLevel; ++i) hp += 10 + HpRandom[static_cast<size_t>(engine::Random::Range(0, 3))];
    close = hp;
    type = t.Type.get().value_or("");
    weightList = t.Weight_range.value_or(std::vector<float>{});
    heightList = t.Height_range.value_or(std::vector<float>{});
    // Just the first and last entries bound the draw; an empty list leaves the default.
    if (!weightList.empty()) weight = engine::Random::Range(weightList.front(), weightList.back());
    if (!heightList.empty()) height = engine::Random::Range(heightList.front(), heightList.back());
    catalyst = pokemonPowerUpData->catalyst_required;
    beans = pokemonPowerUpData->beans_required;
    evolve = t.evolve;
    unique_id = gdm->ConvertDateTimeInt();
    cp = CountCP(pokemonLevel, hp);
}

PokemonInfo::PokemonInfo(int id_, std::string name_, int gender_, int hp_, int close_, std::string type_,
                         float weight_, float height_, int cp_, int catalyst_, int beans_, int evolve_,
                         std::string catchDate_, int pokemonLevel_, std::string unique_id_)
    : unique_id(std::move(unique_id_)), id(id_), name(std::move(name_)), gender(gender_), hp(hp_), close(close_),
      type(std::move(type_)), weight(weight_), height(height_), cp(cp_), catalyst(catalyst_), beans(beans_),
      evolve(evolve_), catchDate(std::move(catchDate_)), pokemonLevel(pokemonLevel_) {}

// Level 4 with 50 hp gives a = 2, b = 19 and about 38.99 scaled, cut to 38. Level 1 with 5 hp
// reaches 8 and is lifted to the minimum of 10, as is a result that is not finite.
int PokemonInfo::CountCP(int pokemonlevel, int currentHP) {
    // 32-bit floats throughout, in this order: the table of expected values depends on it.
    float a = std::sqrt(static_cast<float>(pokemonlevel));
    float b = a * 0.095f * static_cast<float>(2 * currentHP);
    float c = std::sqrt(b);
    float scaled = ((c * 20.0f) * 4.472136f) / 10.0f;
    int d = std::isfinite(scaled) ? static_cast<int>(scaled) : 0;
    return d > 10 ? d : 10;
}

std::string PokemonInfo::ToString() const {
    using engine::FormatFloat;
    return fmt::format("id:{}, name:{}, gender:{}, hp:{}, level:{}, close:{}, type:{}, weight:{}, height:{}, cp:{}, "
                       "catalyst:{}, beans:{}, evolve:{}, UniqueID:{}",
                       id, name, gender, hp, pokemonLevel, close, type, FormatFloat(weight), FormatFloat(height), cp,
                       catalyst, beans, evolve, unique_id);
}

}  // namespace game
