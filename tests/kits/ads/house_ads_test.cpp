// The house adverts advertise what the game has: no bones, paw markers, dress-up or park visits
// (none of them is in the game yet), and each card is complete.
#include "kits/ads/house_ads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

TEST(HouseAds, AdvertiseOnlyWhatTheGameHas) {
    const auto& all = kits::ads::HouseAds::All();
    ASSERT_FALSE(all.empty());
    for (const auto& ad : all) {
        EXPECT_FALSE(ad.title.empty() || ad.body.empty() || ad.callToAction.empty()) << ad.id;
        const std::string text = lower(ad.title + " " + ad.body + " " + ad.callToAction);
        for (const char* missing : {"bone", "paw", "dress", "park", "outfit"})
            EXPECT_EQ(text.find(missing), std::string::npos) << ad.id << " mentions " << missing << ": " << text;
    }
    // Handed out in turn.
    EXPECT_EQ(&kits::ads::HouseAds::At(all.size()), &all.front());
}

}  // namespace
