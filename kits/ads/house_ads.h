#pragma once
// The service's own adverts: cards that point the player at other parts of the game, only at
// what the game has. They are handed out in turn, so the service draws no random numbers from
// the game's generator.
#include <string>
#include <vector>

namespace kits::ads {

struct HouseAd {
    std::string id;
    std::string title;
    std::string body;
    std::string callToAction;
    // RGB of the card's accent, 0..1.
    float accent[3];
};

class HouseAds {
public:
    static const std::vector<HouseAd>& All();
    // The next card in turn; `turn` counts the cards handed out so far.
    static const HouseAd& At(size_t turn);
};

}  // namespace kits::ads
