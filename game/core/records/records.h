#pragma once
// The eight record classes, generated from schema.h, and the store's key constants.
#include "game/core/records/schema.h"
#include "kits/store/record.h"

#include <array>
#include <span>
#include <string>

namespace game {

#define GDE_KEY_CONST(name, Type) static constexpr const char* name##Key = #name;
#define GDE_SPEC(name, Type) kits::FieldSpec{#name, kits::MemberType<Type>(), kits::MemberSchemaOf<Type>()},
#define GDE_PLAIN_MEMBER(name, Type) kits::Field<Type> name{this, name##Key};
#define GDE_LIST_MEMBER(name, Type) \
    Type name{};                    \
    void Set_##name() { SetList(name##Key, name); }
#define GDE_RESET(name, Type) \
    void Reset_##name() { ResetField(name##Key, name); }
#define GDE_VISIT(name, Type) v(name##Key, name);
#define GDE_PAIR(name, Type) v(name##Key, from.name, to.name);
#define GDE_COPY_PLAIN(name, Type) name.LoadValue(o.name.get());
#define GDE_COPY_LIST(name, Type) name = o.name;

#define GDE_DECLARE_RECORD(Class, Schema, FIELDS)                                         \
    class Class final : public kits::TypedRecord<Class> {                                 \
    public:                                                                               \
        static constexpr const char* SchemaName = #Schema;                                \
        FIELDS(GDE_KEY_CONST, GDE_KEY_CONST)                                              \
        static constexpr kits::FieldSpec Fields[] = {FIELDS(GDE_SPEC, GDE_SPEC)};         \
                                                                                          \
        explicit Class(const std::string& key) { Construct(key); }                        \
        Class(const Class& o) : TypedRecord(o) { FIELDS(GDE_COPY_PLAIN, GDE_COPY_LIST) }  \
        Class& operator=(const Class& o) {                                                \
            if (this != &o) {                                                             \
                _key = o._key;                                                            \
                FIELDS(GDE_COPY_PLAIN, GDE_COPY_LIST)                                     \
            }                                                                             \
            return *this;                                                                 \
        }                                                                                 \
                                                                                          \
        FIELDS(GDE_PLAIN_MEMBER, GDE_LIST_MEMBER)                                         \
        FIELDS(GDE_RESET, GDE_RESET)                                                      \
                                                                                          \
        template <typename V>                                                             \
        void forEachField(V&& v) {                                                        \
            FIELDS(GDE_VISIT, GDE_VISIT)                                                  \
        }                                                                                 \
        template <typename V>                                                             \
        void forEachField(V&& v) const {                                                  \
            FIELDS(GDE_VISIT, GDE_VISIT)                                                  \
        }                                                                                 \
        template <typename V>                                                             \
        static void forEachPair(const Class& from, Class& to, V&& v) {                    \
            FIELDS(GDE_PAIR, GDE_PAIR)                                                    \
        }                                                                                 \
    };

GDE_RECORDS(GDE_DECLARE_RECORD)

#define GDE_SCHEMA_KEY(Class, Schema, FIELDS) static constexpr const char* Schema = #Schema;
struct GDESchemaKeys {
    GDE_RECORDS(GDE_SCHEMA_KEY)
};

// A schema and its fields in declaration order, for the validator and the dumps.
struct RecordSchema {
    const char* name;
    std::span<const kits::FieldSpec> fields;
};
#define GDE_SCHEMA_ENTRY(Class, Schema, FIELDS) RecordSchema{#Schema, Class::Fields},
inline constexpr RecordSchema RecordSchemas[] = {GDE_RECORDS(GDE_SCHEMA_ENTRY)};

// The template key table: position i is template id i, of breed i / 3 (order of Cat_Type).
inline constexpr std::array<const char*, 21> PokemonTemplateKeys = {
    "Abyssinian_cat_1",   "Abyssinian_cat_2",   "Abyssinian_cat_3",   "American_Shorthair_1",
    "American_Shorthair_2", "American_Shorthair_3", "British_Shorthair_1", "British_Shorthair_2",
    "British_Shorthair_3", "Japanese_Bobtail_1", "Japanese_Bobtail_2", "Japanese_Bobtail_3",
    "Russian_Blue_1",     "Russian_Blue_2",     "Russian_Blue_3",     "Scottish_Fold_1",
    "Scottish_Fold_2",    "Scottish_Fold_3",    "Tonkinese_1",        "Tonkinese_2",
    "Tonkinese_3"};
inline constexpr int ExperienceRows = 40;
inline constexpr int PowerUpRows = 60;

// Item keys, named schema + "_" + key.
struct GDEItemKeys {
    static constexpr const char* pokemonData_Abyssinian_cat_1 = "Abyssinian_cat_1";
    static constexpr const char* pokemonData_Abyssinian_cat_2 = "Abyssinian_cat_2";
    static constexpr const char* pokemonData_Abyssinian_cat_3 = "Abyssinian_cat_3";
    static constexpr const char* pokemonData_American_Shorthair_1 = "American_Shorthair_1";
    static constexpr const char* pokemonData_American_Shorthair_2 = "American_Shorthair_2";
    static constexpr const char* pokemonData_American_Shorthair_3 = "American_Shorthair_3";
    static constexpr const char* pokemonData_British_Shorthair_1 = "British_Shorthair_1";
    static constexpr const char* pokemonData_British_Shorthair_2 = "British_Shorthair_2";
    static constexpr const char* pokemonData_British_Shorthair_3 = "British_Shorthair_3";
    static constexpr const char* pokemonData_Japanese_Bobtail_1 = "Japanese_Bobtail_1";
    static constexpr const char* pokemonData_Japanese_Bobtail_2 = "Japanese_Bobtail_2";
    static constexpr const char* pokemonData_Japanese_Bobtail_3 = "Japanese_Bobtail_3";
    static constexpr const char* pokemonData_Russian_Blue_1 = "Russian_Blue_1";
    static constexpr const char* pokemonData_Russian_Blue_2 = "Russian_Blue_2";
    static constexpr const char* pokemonData_Russian_Blue_3 = "Russian_Blue_3";
    static constexpr const char* pokemonData_Scottish_Fold_1 = "Scottish_Fold_1";
    static constexpr const char* pokemonData_Scottish_Fold_2 = "Scottish_Fold_2";
    static constexpr const char* pokemonData_Scottish_Fold_3 = "Scottish_Fold_3";
    static constexpr const char* pokemonData_Tonkinese_1 = "Tonkinese_1";
    static constexpr const char* pokemonData_Tonkinese_2 = "Tonkinese_2";
    static constexpr const char* pokemonData_Tonkinese_3 = "Tonkinese_3";
    static constexpr const char* User_User1 = "User1";
    static constexpr const char* Experience_1 = "1";
    static constexpr const char* Experience_2 = "2";
    static constexpr const char* Experience_3 = "3";
    static constexpr const char* Experience_4 = "4";
    static constexpr const char* Experience_5 = "5";
    static constexpr const char* Experience_6 = "6";
    static constexpr const char* Experience_7 = "7";
    static constexpr const char* Experience_8 = "8";
    static constexpr const char* Experience_9 = "9";
    static constexpr const char* Experience_10 = "10";
    static constexpr const char* Experience_11 = "11";
    static constexpr const char* Experience_12 = "12";
    static constexpr const char* Experience_13 = "13";
    static constexpr const char* Experience_14 = "14";
    static constexpr const char* Experience_15 = "15";
    static constexpr const char* Experience_16 = "16";
    static constexpr const char* Experience_17 = "17";
    static constexpr const char* Experience_18 = "18";
    static constexpr const char* Experience_19 = "19";
    static constexpr const char* Experience_20 = "20";
    static constexpr const char* Experience_21 = "21";
    static constexpr const char* Experience_22 = "22";
    static constexpr const char* Experience_23 = "23";
    static constexpr const char* Experience_24 = "24";
    static constexpr const char* Experience_25 = "25";
    static constexpr const char* Experience_26 = "26";
    static constexpr const char* Experience_27 = "27";
    static constexpr const char* Experience_28 = "28";
    static constexpr const char* Experience_29 = "29";
    static constexpr const char* Experience_30 = "30";
    static constexpr const char* Experience_31 = "31";
    static constexpr const char* Experience_32 = "32";
    static constexpr const char* Experience_33 = "33";
    static constexpr const char* Experience_34 = "34";
    static constexpr const char* Experience_35 = "35";
    static constexpr const char* Experience_36 = "36";
    static constexpr const char* Experience_37 = "37";
    static constexpr const char* Experience_38 = "38";
    static constexpr const char* Experience_39 = "39";
    static constexpr const char* Experience_40 = "40";
    static constexpr const char* PokemonPowerUp_pokemonlevel1 = "pokemonlevel1";
    static constexpr const char* PokemonPowerUp_pokemonlevel2 = "pokemonlevel2";
    static constexpr const char* PokemonPowerUp_pokemonlevel3 = "pokemonlevel3";
    static constexpr const char* PokemonPowerUp_pokemonlevel4 = "pokemonlevel4";
    static constexpr const char* PokemonPowerUp_pokemonlevel5 = "pokemonlevel5";
    static constexpr const char* PokemonPowerUp_pokemonlevel6 = "pokemonlevel6";
    static constexpr const char* PokemonPowerUp_pokemonlevel7 = "pokemonlevel7";
    static constexpr const char* PokemonPowerUp_pokemonlevel8 = "pokemonlevel8";
    static constexpr const char* PokemonPowerUp_pokemonlevel9 = "pokemonlevel9";
    static constexpr const char* PokemonPowerUp_pokemonlevel10 = "pokemonlevel10";
    static constexpr const char* PokemonPowerUp_pokemonlevel11 = "pokemonlevel11";
    static constexpr const char* PokemonPowerUp_pokemonlevel12 = "pokemonlevel12";
    static constexpr const char* PokemonPowerUp_pokemonlevel13 = "pokemonlevel13";
    static constexpr const char* PokemonPowerUp_pokemonlevel14 = "pokemonlevel14";
    static constexpr const char* PokemonPowerUp_pokemonlevel15 = "pokemonlevel15";
    static constexpr const char* PokemonPowerUp_pokemonlevel16 = "pokemonlevel16";
    static constexpr const char* PokemonPowerUp_pokemonlevel17 = "pokemonlevel17";
    static constexpr const char* PokemonPowerUp_pokemonlevel18 = "pokemonlevel18";
    static constexpr const char* PokemonPowerUp_pokemonlevel19 = "pokemonlevel19";
    static constexpr const char* PokemonPowerUp_pokemonlevel20 = "pokemonlevel20";
    static constexpr const char* PokemonPowerUp_pokemonlevel21 = "pokemonlevel21";
    static constexpr const char* PokemonPowerUp_pokemonlevel22 = "pokemonlevel22";
    static constexpr const char* PokemonPowerUp_pokemonlevel23 = "pokemonlevel23";
    static constexpr const char* PokemonPowerUp_pokemonlevel24 = "pokemonlevel24";
    static constexpr const char* PokemonPowerUp_pokemonlevel25 = "pokemonlevel25";
    static constexpr const char* PokemonPowerUp_pokemonlevel26 = "pokemonlevel26";
    static constexpr const char* PokemonPowerUp_pokemonlevel27 = "pokemonlevel27";
    static constexpr const char* PokemonPowerUp_pokemonlevel28 = "pokemonlevel28";
    static constexpr const char* PokemonPowerUp_pokemonlevel29 = "pokemonlevel29";
    static constexpr const char* PokemonPowerUp_pokemonlevel30 = "pokemonlevel30";
    static constexpr const char* PokemonPowerUp_pokemonlevel31 = "pokemonlevel31";
    static constexpr const char* PokemonPowerUp_pokemonlevel32 = "pokemonlevel32";
    static constexpr const char* PokemonPowerUp_pokemonlevel33 = "pokemonlevel33";
    static constexpr const char* PokemonPowerUp_pokemonlevel34 = "pokemonlevel34";
    static constexpr const char* PokemonPowerUp_pokemonlevel35 = "pokemonlevel35";
    static constexpr const char* PokemonPowerUp_pokemonlevel36 = "pokemonlevel36";
    static constexpr const char* PokemonPowerUp_pokemonlevel37 = "pokemonlevel37";
    static constexpr const char* PokemonPowerUp_pokemonlevel38 = "pokemonlevel38";
    static constexpr const char* PokemonPowerUp_pokemonlevel39 = "pokemonlevel39";
    static constexpr const char* PokemonPowerUp_pokemonlevel40 = "pokemonlevel40";
    static constexpr const char* PokemonPowerUp_pokemonlevel41 = "pokemonlevel41";
    static constexpr const char* PokemonPowerUp_pokemonlevel42 = "pokemonlevel42";
    static constexpr const char* PokemonPowerUp_pokemonlevel43 = "pokemonlevel43";
    static constexpr const char* PokemonPowerUp_pokemonlevel44 = "pokemonlevel44";
    static constexpr const char* PokemonPowerUp_pokemonlevel45 = "pokemonlevel45";
    static constexpr const char* PokemonPowerUp_pokemonlevel46 = "pokemonlevel46";
    static constexpr const char* PokemonPowerUp_pokemonlevel47 = "pokemonlevel47";
    static constexpr const char* PokemonPowerUp_pokemonlevel48 = "pokemonlevel48";
    static constexpr const char* PokemonPowerUp_pokemonlevel49 = "pokemonlevel49";
    static constexpr const char* PokemonPowerUp_pokemonlevel50 = "pokemonlevel50";
    static constexpr const char* PokemonPowerUp_pokemonlevel51 = "pokemonlevel51";
    static constexpr const char* PokemonPowerUp_pokemonlevel52 = "pokemonlevel52";
    static constexpr const char* PokemonPowerUp_pokemonlevel53 = "pokemonlevel53";
    static constexpr const char* PokemonPowerUp_pokemonlevel54 = "pokemonlevel54";
    static constexpr const char* PokemonPowerUp_pokemonlevel55 = "pokemonlevel55";
    static constexpr const char* PokemonPowerUp_pokemonlevel56 = "pokemonlevel56";
    static constexpr const char* PokemonPowerUp_pokemonlevel57 = "pokemonlevel57";
    static constexpr const char* PokemonPowerUp_pokemonlevel58 = "pokemonlevel58";
    static constexpr const char* PokemonPowerUp_pokemonlevel59 = "pokemonlevel59";
    static constexpr const char* PokemonPowerUp_pokemonlevel60 = "pokemonlevel60";
    static constexpr const char* MarkerInfo_markerInfo = "markerInfo";
    static constexpr const char* MarkerInfoList_markerStateList = "markerStateList";
    static constexpr const char* TimerList_CDTimer = "CDTimer";
};

}  // namespace game
