/*
 * Checks the shop's numbers at two points against the same ranges. ValidateShopData goes through
 * the raw JSON and words the first fault it meets, while LoadOffers and LoadMaxItemCount read
 * records from the open store and refuse values that fail. Both sides look names up with FindItem,
 * so kItems decides what can be sold. The loaders return nothing when the game data cannot be
 * loaded.
 */
#include "game/core/shop_offers.h"

#include "engine/log/log.h"
#include "game/core/game_data_config.h"
#include "kits/store/game_data_store.h"

#include <fmt/format.h>

#include <set>

namespace game::shop {
namespace {
std::string where(const std::string& key, const char* field) { return fmt::format("item \"{}\" field \"{}\"", key, field); }

// The field's number, or the fault: missing, or outside `range`.
std::string checkNumber(const std::string& key, const nlohmann::json& fields, const char* field,
                        const engine::NumberRange<int64_t>& range, int64_t& out) {
    auto it = fields.find(field);
    // A fraction or a quoted number is reported as missing too, because only JSON integers are
    // accepted.
    if (it == fields.end() || !it->is_number_integer())
        return where(key, field) + fmt::format(" is missing; it is a number in {}", engine::DescribeRange(range));
    // Written before the range test, so a caller may use `out` only when the returned text is
    // empty. Reading 64 bits lets a number too large for an int reach the range test unwrapped.
    out = it->get<int64_t>();
    if (!engine::InRange(out, range))
        return where(key, field) + fmt::format(" is {}; it must lie in {}", out, engine::DescribeRange(range));
    return {};
}

std::string itemNames() {
    std::string out;
    for (const ShopItem& i : kItems) out += fmt::format("{}\"{}\"", out.empty() ? "" : ", ", i.name);
    return out;
}
}  // namespace

const ShopItem* FindItem(const std::string& name) {
    // The result points into the constant table, so it stays valid and is not the caller's to
    // free.
    for (const ShopItem& i : kItems)
        if (name == i.name) return &i;
    return nullptr;
}

std::string ValidateShopData(std::span<const OfferItem> offers, const nlohmann::json* shopFields) {
    if (!shopFields) return fmt::format("item \"{}\" of schema \"{}\" is missing", GDEItemKeys::Shop_shop, GDESchemaKeys::Shop);
    int64_t maxHeld = 0;
    // Read ahead of the offers, since each offer's count is compared with this maximum.
    if (std::string why = checkNumber(GDEItemKeys::Shop_shop, *shopFields, GDEShopData::maxItemCountKey, kMaxItemCount, maxHeld);
        !why.empty())
        return why;
    if (offers.empty() || offers.size() > kMaxOffers)
        return fmt::format("schema \"{}\" has {} items; the shop shows 1 to {}", GDESchemaKeys::ShopOffer, offers.size(), kMaxOffers);
    // A set, so two offers of one item count once. With five items and six places, at most one
    // item can have a second offer.
    std::set<std::string> sold;
    for (const OfferItem& o : offers) {
        auto name = o.fields->find(GDEShopOfferData::itemnameKey);
        if (name == o.fields->end() || !name->is_string() || !FindItem(name->get<std::string>()))
            return where(o.key, GDEShopOfferData::itemnameKey) + " must be one of " + itemNames();
        int64_t count = 0, cost = 0;
        if (std::string why = checkNumber(o.key, *o.fields, GDEShopOfferData::itemCountKey, kOfferCount, count); !why.empty())
            return why;
        // A rule beyond the plain range: with a maximum of 50, an offer of 60 fails although 60
        // lies within 1 to 10,000.
        if (count > maxHeld)
            return where(o.key, GDEShopOfferData::itemCountKey) +
                   fmt::format(" is {}; more than the {} a profile may hold (item \"shop\")", count, maxHeld);
        if (std::string why = checkNumber(o.key, *o.fields, GDEShopOfferData::costKey, kOfferCost, cost); !why.empty()) return why;
        sold.insert(name->get<std::string>());
    }
    // Every item can run out, and running out of one opens the shop: each is on sale.
    for (const ShopItem& i : kItems)
        if (!sold.contains(i.name)) return fmt::format("schema \"{}\" offers no \"{}\"; every item must be on sale", GDESchemaKeys::ShopOffer, i.name);
    return {};
}

std::vector<ShopOffer> LoadOffers() {
    std::vector<ShopOffer> out;
    if (!EnsureGameDataLoaded()) return out;
    auto* store = kits::GameDataStore::Current();
    for (const GDEShopOfferData& r : store->AllRecords<GDEShopOfferData>()) {
        ShopOffer o{r.Key(), r.itemname.get().value_or(""), r.itemCount, r.cost};
        if (!FindItem(o.itemname) || !engine::InRange<int64_t>(o.itemCount, kOfferCount) ||
            !engine::InRange<int64_t>(o.cost, kOfferCost)) {
            engine::Log::Errorf("shop: offer \"{}\" ({} of \"{}\" for {} coins) is not sound and is not sold", r.Key(), o.itemCount,
                                o.itemname, o.cost);
            // One refused offer does not stop the rest, which keep the store's order.
            continue;
        }
        out.push_back(std::move(o));
    }
    return out;
}

std::optional<int> LoadMaxItemCount() {
    // No value, rather than 0, tells the caller that there is no usable maximum.
    if (!EnsureGameDataLoaded()) return std::nullopt;
    GDEShopData shop(GDEItemKeys::Shop_shop);
    if (!engine::InRange<int64_t>(shop.maxItemCount, kMaxItemCount)) {
        engine::Log::Errorf("shop: the most of an item a profile may hold reads {}; the shop sells nothing", shop.maxItemCount.get());
        return std::nullopt;
    }
    return shop.maxItemCount.get();
}

}  // namespace game::shop
