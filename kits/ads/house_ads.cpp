/*
 * Keeps a fixed list of cards and picks one by the remainder of a running count, so the cards
 * repeat in the same order however far the count goes.
 */
#include "kits/ads/house_ads.h"

namespace kits::ads {

const std::vector<HouseAd>& HouseAds::All() {
    // Built on the first call and kept until the program ends, so references to its cards stay
    // valid.
    static const std::vector<HouseAd> ads = {
        {"supply", "Supply points near you", "Walk up to a supply point on the map and spin it for balls and candy.",
         "Find one", {0.3f, 0.55f, 0.9f}},
        {"breeds", "Seven breeds to find", "Each breed comes in three looks. How many have you caught so far?",
         "Open My cats", {0.95f, 0.62f, 0.2f}},
        {"power", "Power up your cats", "Candy and catalyst from your catches make a cat stronger.", "Power up",
         {0.9f, 0.3f, 0.32f}},
        {"companion", "Take a cat along", "Pick a cat in My cats and take it along: it follows you on the map.",
         "Choose a cat", {0.36f, 0.72f, 0.45f}},
        {"coins", "Free coins", "Watch a short video in the shop for 10 coins.", "Open the shop", {0.98f, 0.78f, 0.22f}},
    };
    return ads;
}

const HouseAd& HouseAds::At(size_t turn) {
    const auto& all = All();
    // With five cards, turn 4 gives "coins" and turn 5 starts over at "supply". The list must not
    // be empty, or the remainder is undefined.
    return all[turn % all.size()];
}

}  // namespace kits::ads
