#pragma once
// Whether an offer may be bought, and the purchase itself: coins never go below 0 and no item
// past the most a profile may hold, so both are checked again at the moment of buying.
#include "game/core/records/records.h"
#include "game/core/shop_offers.h"

#include <string>

namespace game::shop {

enum class Refusal { None, NotEnoughCoins, PastMaximum, NotSold };

struct PurchaseCheck {
    Refusal refusal = Refusal::None;
    std::string reason;  // for the player, empty when the offer may be bought
    explicit operator bool() const { return refusal == Refusal::None; }
};

PurchaseCheck CheckPurchase(const GDEUserData& user, const ShopOffer& offer, int maxItemCount);

// Takes the coins and adds the items to the offer's field; refused (and nothing changed) for
// anything CheckPurchase refuses. The caller saves.
PurchaseCheck Buy(GDEUserData& user, const ShopOffer& offer, int maxItemCount);

}  // namespace game::shop
