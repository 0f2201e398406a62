#pragma once
// One animal in memory: a wild one generated from its template and the player's level, or a
// caught one rebuilt from its record.
#include "game/core/records/records.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace game {

class PokemonInfo {
public:
    // A wild animal of template `id` for a player of level `user_level`.
    PokemonInfo(int id, int user_level);
    // A caught animal, from its record's values.
    PokemonInfo(int id, std::string name, int gender, int hp, int close, std::string type, float weight,
                float height, int cp, int catalyst, int beans, int evolve, std::string catchDate, int pokemonLevel,
                std::string unique_id);

    static int CountCP(int pokemonlevel, int currentHP);
    std::string ToString() const;

    int ID() const { return id; }
    const std::string& Name() const { return name; }
    int Gender() const { return gender; }
    int Hp() const { return hp; }
    int Close() const { return close; }
    const std::string& Type() const { return type; }
    float Weight() const { return weight; }
    float Height() const { return height; }
    int Cp() const { return cp; }
    int Catalyst() const { return catalyst; }
    int Beans() const { return beans; }
    int Evolve() const { return evolve; }
    const std::string& UniqueID() const { return unique_id; }
    const std::string& CatchDate() const { return catchDate; }
    void setCatchDate(std::string d) { catchDate = std::move(d); }
    int PokemonLevel() const { return pokemonLevel; }
    void setPokemonLevel(int l) { pokemonLevel = l; }

    std::string unique_id;
    int id = 0;
    std::string name;
    int gender = 0;
    int hp = 0;
    int close = 0;
    std::string type;
    float weight = 0;
    float height = 0;
    int cp = 0;
    int catalyst = 0;
    int beans = 0;
    int evolve = 0;
    int skill1_num = 0, skill2_num = 0;
    std::string catchDate;
    int pokemonLevel = 0;
    std::vector<GDEpokemonDataData> pokemondatas;
    std::optional<GDEPokemonPowerUpData> pokemonPowerUpData;
    std::optional<GDEpokemonDataData> pokemondata;
    std::vector<float> weightList, heightList;
    std::array<int, 3> pokemonRandomlevel{0, 0, 0};
    std::array<int, 3> HpRandom{1, 2, 3};
};

}  // namespace game
