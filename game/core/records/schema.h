#pragma once
// The one description of the game's record schemas: class, schema name, and each field with
// its type, in declaration order. records.h turns it into the record classes; the data-set
// validator and the dumps read the same table. The last two hold the shop's offers and the
// most of any one item a profile may hold: static values, read only from the data set.
//
// GDE_RECORDS(R) calls R(Class, Schema, FIELDS) per record; FIELDS(F, L) calls F(name, Type)
// for a plain field and L(name, Type) for a list field.

#define GDE_RECORDS(R)                                          \
    R(GDEUserData, User, GDE_FIELDS_User)                       \
    R(GDEpokemonDataData, pokemonData, GDE_FIELDS_pokemonData)  \
    R(GDEExperienceData, Experience, GDE_FIELDS_Experience)     \
    R(GDEPokemonPowerUpData, PokemonPowerUp, GDE_FIELDS_PowerUp) \
    R(GDEMarkerInfoData, MarkerInfo, GDE_FIELDS_MarkerInfo)     \
    R(GDEMarkerInfoListData, MarkerInfoList, GDE_FIELDS_MarkerInfoList) \
    R(GDETimerData, Timer, GDE_FIELDS_Timer)                    \
    R(GDETimerListData, TimerList, GDE_FIELDS_TimerList)        \
    R(GDEShopOfferData, ShopOffer, GDE_FIELDS_ShopOffer)        \
    R(GDEShopData, Shop, GDE_FIELDS_Shop)

#define GDE_FIELDS_User(F, L)          \
    F(User_gender, int32_t)            \
    F(User_total_XP, int32_t)          \
    F(User_current_XP, int32_t)        \
    F(User_level, int32_t)             \
    F(User_catalyst, int32_t)          \
    F(User_evolve, int32_t)            \
    F(User_pokemonball, int32_t)       \
    F(User_close_candy, int32_t)       \
    F(hairNum, int32_t)                \
    F(upperNum, int32_t)               \
    F(downNum, int32_t)                \
    F(glassNum, int32_t)               \
    F(EyeNum, int32_t)                 \
    F(shoeNum, int32_t)                \
    F(User_coin, int32_t)              \
    F(sound, int32_t)                  \
    F(music, int32_t)                  \
    F(BaitCount, int32_t)              \
    F(LureCount, int32_t)              \
    F(BootsCount, int32_t)             \
    F(User_name, kits::Text)           \
    F(User_start_date, kits::Text)     \
    F(lastloginTime, kits::Text)       \
    F(UserTakePokemon, kits::Text)

#define GDE_FIELDS_pokemonData(F, L)   \
    F(id, int32_t)                     \
    F(Level, int32_t)                  \
    F(skill, int32_t)                  \
    F(close, int32_t)                  \
    F(gender, int32_t)                 \
    F(HP, int32_t)                     \
    F(CP, int32_t)                     \
    F(catalyst, int32_t)               \
    F(beans, int32_t)                  \
    F(evolve, int32_t)                 \
    F(Weight, float)                   \
    F(Height, float)                   \
    F(name, kits::Text)                \
    F(Type, kits::Text)                \
    F(CatchTime, kits::Text)           \
    F(UID, kits::Text)                 \
    F(description, kits::Text)         \
    L(gender_range, kits::IntList)     \
    L(Weight_range, kits::FloatList)   \
    L(Height_range, kits::FloatList)

#define GDE_FIELDS_Experience(F, L)    \
    F(Need_XP, int32_t)                \
    F(Total_XP, int32_t)

#define GDE_FIELDS_PowerUp(F, L)       \
    F(catalyst_required, int32_t)      \
    F(beans_required, int32_t)

#define GDE_FIELDS_MarkerInfo(F, L)    \
    F(CD_Time, int32_t)                \
    F(marker_id, kits::Text)           \
    F(marker_name, kits::Text)         \
    F(marker_place_id, kits::Text)     \
    F(marker_type, kits::Text)         \
    F(marker_location, glm::vec2)

#define GDE_FIELDS_MarkerInfoList(F, L) \
    L(markerlist, kits::RecordList<GDEMarkerInfoData>)

#define GDE_FIELDS_Timer(F, L)         \
    F(time, int32_t)

#define GDE_FIELDS_TimerList(F, L)     \
    L(timerlist, kits::RecordList<GDETimerData>)

#define GDE_FIELDS_ShopOffer(F, L)     \
    F(itemname, kits::Text)            \
    F(itemCount, int32_t)              \
    F(cost, int32_t)

#define GDE_FIELDS_Shop(F, L)          \
    F(maxItemCount, int32_t)
