/*
 * Holds the fixed list of adverts that the service shows and picks from it by a running turn
 * number. The list is built on first use and never changes, so references to its entries stay
 * valid.
 */
#include "kits/ads/house_ads.h"

namespace kits::ads {

const std::vector<HouseAd>& HouseAds::All() {
    static const std::vector<HouseAd> ads = {
        {"park", "The cat park is open", "Every cat you catch moves into the indoor park. Drop by and play with them.",
         "Visit the park", {0.36f, 0.72f, 0.45f}},
        {"breeds", "Seven breeds to find", "Each breed comes in three looks. How many have you caught so far?",
         "Open the collection", {0.95f, 0.62f, 0.2f}},
        {"supply", "Paw markers near you", "Walk up to a paw marker and spin it for balls, bones and candy.",
         "Find a marker", {0.3f, 0.55f, 0.9f}},
        {"dress", "New look for your walker", "Dress your avatar before the next walk around the block.",
         "Dress up", {0.82f, 0.38f, 0.7f}},
        {"power", "Power up your cats", "Candy and catalysts make your favourite cat stronger.",
         "Power up", {0.9f, 0.3f, 0.32f}},
    };
    return ads;
}

const HouseAd& HouseAds::At(size_t turn) {
    const auto& all = All();
    // Wraps around the list: with five entries, turn 7 gives index 2, the "supply" card. The list
    // must not be empty, as the remainder would divide by zero.
    return all[turn % all.size()];
}

}  // namespace kits::ads
