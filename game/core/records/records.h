/*
 * Expands the table in schema.h into one record class per schema, giving each field a key
 * constant, a typed member, a reset and a place in the visitors. Plain fields are kits::Field
 * objects tied to their record, while list fields are bare values that reach the store when their
 * Set_ method is called. The row lists further down are expanded the same way, into key arrays,
 * row counts and item-key constants. A new field or row is therefore added in its one list, and
 * all that is built from the list follows.
 */
#pragma once
// The record classes, generated from schema.h, and the store's key constants.
#include "game/core/records/schema.h"
#include "kits/store/record.h"

#include <array>
#include <span>
#include <string>

namespace game {

// The field name is pasted and quoted, so User_coin yields the constant User_coinKey with the
// value "User_coin". Renaming a field in the schema also renames the key it is stored under.
#define GDE_KEY_CONST(name, Type) static constexpr const char* name##Key = #name;
#define GDE_SPEC(name, Type) kits::FieldSpec{#name, kits::MemberType<Type>(), kits::MemberSchemaOf<Type>()},
// The member is built with its own record's `this`, which is why the record classes write out
// their copy operations: a memberwise copy would carry over the source's Field.
#define GDE_PLAIN_MEMBER(name, Type) kits::Field<Type> name{this, name##Key};
// A list is an ordinary value with no link to its record. Changing it in place touches only this
// object until Set_ hands the whole list to SetList under the field's key.
#define GDE_LIST_MEMBER(name, Type) \
    Type name{};                    \
    void Set_##name() { SetList(name##Key, name); }
// One form serves both kinds of field, as ResetField is given the key together with the member
// itself.
#define GDE_RESET(name, Type) \
    void Reset_##name() { ResetField(name##Key, name); }
#define GDE_VISIT(name, Type) v(name##Key, name);
// Gives the visitor one key with the same field of two records; `from` is const and `to` may be
// written.
#define GDE_PAIR(name, Type) v(name##Key, from.name, to.name);
// Only the source's value is passed on, never its Field, which was built with the source record's
// address.
#define GDE_COPY_PLAIN(name, Type) name.LoadValue(o.name.get());
#define GDE_COPY_LIST(name, Type) name = o.name;

// FIELDS takes two macros, the first for plain fields and the second for lists; where both are
// treated alike, the same macro is given twice. The constructor calls Construct from its body,
// after the member initialisers have run, so the fields already exist by then. The copy operations
// let the base copy its part first and then take over the field values one by one. Self-assignment
// is left out.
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
                GameDataRecord::operator=(o); /* the key and the store it came from */    \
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

// The classes come out in table order, and that order matters: GDEMarkerInfoData and GDETimerData
// must be declared before the list records that use them as element types.
GDE_RECORDS(GDE_DECLARE_RECORD)

#define GDE_SCHEMA_KEY(Class, Schema, FIELDS) static constexpr const char* Schema = #Schema;
struct GDESchemaKeys {
    // Each row becomes a constant named after its schema, so GDESchemaKeys::ShopOffer is
    // "ShopOffer".
    GDE_RECORDS(GDE_SCHEMA_KEY)
};

// A schema and its fields in declaration order, for the validator and the dumps.
struct RecordSchema {
    const char* name;
    // A view of the class's static Fields array, so it owns nothing and stays valid for the whole
    // run.
    std::span<const kits::FieldSpec> fields;
};
#define GDE_SCHEMA_ENTRY(Class, Schema, FIELDS) RecordSchema{#Schema, Class::Fields},
// Follows the order of GDE_RECORDS, so a schema added there appears here without further work.
inline constexpr RecordSchema RecordSchemas[] = {GDE_RECORDS(GDE_SCHEMA_ENTRY)};

// The template keys, written once: position i is template id i, of breed i / 3 (order of
// Cat_Type). The key table, the item-key constants and the count all come from this list.
#define GDE_TEMPLATE_KEYS(X) \
    X(Abyssinian_cat_1) X(Abyssinian_cat_2) X(Abyssinian_cat_3) X(American_Shorthair_1) \
    X(American_Shorthair_2) X(American_Shorthair_3) X(British_Shorthair_1) X(British_Shorthair_2) \
    X(British_Shorthair_3) X(Japanese_Bobtail_1) X(Japanese_Bobtail_2) X(Japanese_Bobtail_3) \
    X(Russian_Blue_1) X(Russian_Blue_2) X(Russian_Blue_3) X(Scottish_Fold_1) \
    X(Scottish_Fold_2) X(Scottish_Fold_3) X(Tonkinese_1) X(Tonkinese_2) \
    X(Tonkinese_3)

// The experience rows ("1" …) and the power-up rows ("pokemonlevel1" …), by number.
#define GDE_EXPERIENCE_ROWS(X) \
    X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) \
    X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) \
    X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) \
    X(31) X(32) X(33) X(34) X(35) X(36) X(37) X(38) X(39) X(40)

// The numbers must run from 1 without a gap, because PowerUpKey finds a row by its position and
// not by its text.
#define GDE_POWER_UP_ROWS(X) \
    X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) \
    X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) \
    X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) \
    X(31) X(32) X(33) X(34) X(35) X(36) X(37) X(38) X(39) X(40) \
    X(41) X(42) X(43) X(44) X(45) X(46) X(47) X(48) X(49) X(50) \
    X(51) X(52) X(53) X(54) X(55) X(56) X(57) X(58) X(59) X(60)

#define GDE_TEMPLATE_STRING(key) #key,
#define GDE_EXPERIENCE_STRING(n) #n,
#define GDE_POWER_UP_STRING(n) "pokemonlevel" #n,
// The array's length is deduced from the list. Index 4 is "American_Shorthair_2", and 4 / 3 = 1 is
// AmericanShorthair in Cat_Type; a key inserted in the middle would shift the ids and breeds of
// those after it.
inline constexpr std::array PokemonTemplateKeys = {GDE_TEMPLATE_KEYS(GDE_TEMPLATE_STRING)};
inline constexpr std::array ExperienceKeys = {GDE_EXPERIENCE_ROWS(GDE_EXPERIENCE_STRING)};
inline constexpr std::array PowerUpKeys = {GDE_POWER_UP_ROWS(GDE_POWER_UP_STRING)};
// Cast to int so that signed levels compare with the count without a signed/unsigned mix.
inline constexpr int ExperienceRows = static_cast<int>(ExperienceKeys.size());
inline constexpr int PowerUpRows = static_cast<int>(PowerUpKeys.size());
// The key of power-up row `level` (from 1); "" outside the table.
inline std::string PowerUpKey(int level) {
    // Level 1 reads slot 0 and level 60 slot 59, "pokemonlevel60"; 0 and 61 give "". The range is
    // tested before the cast, since a negative level would turn into a huge index.
    return level >= 1 && level <= PowerUpRows ? PowerUpKeys[static_cast<size_t>(level - 1)] : "";
}

// Item keys, named schema + "_" + key.
#define GDE_TEMPLATE_ITEM_KEY(key) static constexpr const char* pokemonData_##key = #key;
#define GDE_EXPERIENCE_ITEM_KEY(n) static constexpr const char* Experience_##n = #n;
// Adjacent string literals join, so row 12 gives the constant PokemonPowerUp_pokemonlevel12 the
// value "pokemonlevel12", the same text as in PowerUpKeys.
#define GDE_POWER_UP_ITEM_KEY(n) static constexpr const char* PokemonPowerUp_pokemonlevel##n = "pokemonlevel" #n;
struct GDEItemKeys {
    GDE_TEMPLATE_KEYS(GDE_TEMPLATE_ITEM_KEY)
    GDE_EXPERIENCE_ROWS(GDE_EXPERIENCE_ITEM_KEY)
    GDE_POWER_UP_ROWS(GDE_POWER_UP_ITEM_KEY)
    static constexpr const char* User_User1 = "User1";
    static constexpr const char* MarkerInfo_markerInfo = "markerInfo";
    static constexpr const char* MarkerInfoList_markerStateList = "markerStateList";
    static constexpr const char* TimerList_CDTimer = "CDTimer";
    static constexpr const char* Shop_shop = "shop";
};

}  // namespace game
