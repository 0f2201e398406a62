#pragma once
// What the shop sells: the five items by their names, the profile field each one raises, and
// the offers of the static data set (schema "ShopOffer": an item, how many, for how many
// coins; item "shop" of schema "Shop": the most of any one item a profile may hold). The
// data-set validator checks the numbers against the ranges below, the shop reads them here.
#include "engine/script/number_range.h"
#include "game/core/records/records.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace game::shop {

struct ShopItem {
    const char* name;                    // as the offers name it, exactly
    kits::Field<int32_t> GDEUserData::*field;  // what one item raises by one
};
inline constexpr ShopItem kItems[] = {
    {"Catch Ball", &GDEUserData::User_pokemonball}, {"Close Candy", &GDEUserData::User_close_candy},
    {"Lure", &GDEUserData::LureCount},             {"Bait", &GDEUserData::BaitCount},
    {"Magic Boots", &GDEUserData::BootsCount},
};
// The item of that name (exact, case-sensitive), or null.
const ShopItem* FindItem(const std::string& name);

// The ranges of the data set's shop numbers. A profile's holding and the offers' counts stay
// under the largest maximum, so no sum of them passes a 32-bit integer.
inline constexpr engine::NumberRange<int64_t> kMaxItemCount{1, 1'000'000, "items"};
inline constexpr engine::NumberRange<int64_t> kOfferCount{1, 10'000, "items"};
inline constexpr engine::NumberRange<int64_t> kOfferCost{1, 1'000'000, "coins"};
// The panel has room for this many offers, two to a row.
inline constexpr size_t kMaxOffers = 6;

struct ShopOffer {
    std::string key;  // the data set's item key, also the offer button's name
    std::string itemname;
    int itemCount = 0;
    int cost = 0;
};

// Empty when the offers and the maximum are sound, else the first fault, naming item and field.
// `offers` are the "ShopOffer" items in data-set order (key and fields), `shopFields` the
// fields of item "shop" (null when it is missing).
struct OfferItem {
    std::string key;
    const nlohmann::json* fields;
};
std::string ValidateShopData(std::span<const OfferItem> offers, const nlohmann::json* shopFields);

// The offers and the maximum as the open store holds them (data-set order). Offers that no
// longer read as sound (a saved value overriding the data set) are left out with an error line.
std::vector<ShopOffer> LoadOffers();
std::optional<int> LoadMaxItemCount();

}  // namespace game::shop
