/*
 * Decides whether an offer can be bought and carries it out. Buy changes the profile only after
 * CheckPurchase refuses nothing, so a refusal leaves coins and counts as they were.
 */
#include "game/hud/shop_purchase.h"

#include <fmt/format.h>

namespace game::shop {

PurchaseCheck CheckPurchase(const GDEUserData& user, const ShopOffer& offer, int maxItemCount) {
    const ShopItem* item = FindItem(offer.itemname);
    if (!item || !engine::InRange<int64_t>(offer.itemCount, kOfferCount) || !engine::InRange<int64_t>(offer.cost, kOfferCost))
        return {Refusal::NotSold, fmt::format("{} of \"{}\" for {} coins is not on sale.", offer.itemCount, offer.itemname, offer.cost)};
    const int coins = user.User_coin;
    // Tested before the maximum, so a player short of both coins and room hears about the coins.
    if (coins < offer.cost)
        return {Refusal::NotEnoughCoins, fmt::format("This costs {} coins and you have {}.", offer.cost, std::max(coins, 0))};
    // In 64 bits: a count read from a damaged save may be anything.
    const int64_t held = (user.*(item->field)).get();
    // Reaching the maximum exactly is allowed: with 100 as the most, 95 held plus 5 passes and
    // plus 10 is refused.
    if (held + offer.itemCount > maxItemCount)
        return {Refusal::PastMaximum, fmt::format("You can hold at most {} of {}. You have {}, and this offer adds {}.", maxItemCount,
                                                  offer.itemname, held, offer.itemCount)};
    return {};
}

PurchaseCheck Buy(GDEUserData& user, const ShopOffer& offer, int maxItemCount) {
    PurchaseCheck check = CheckPurchase(user, offer, maxItemCount);
    if (!check) return check;
    // Cannot be null here, as CheckPurchase refuses an unknown name.
    const ShopItem* item = FindItem(offer.itemname);
    user.User_coin -= offer.cost;
    user.*(item->field) += offer.itemCount;
    return check;
}

}  // namespace game::shop
