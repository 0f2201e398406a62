#pragma once
// The ad unit identifiers of the game (banner and interstitial share one publisher account, the
// rewarded unit belongs to another). Scenes may set others on the manager.
namespace game::ads_config {
inline constexpr const char* BannerId = "house-app-pub-4817205536190428/7302918465";
inline constexpr const char* InterstitalId = "house-app-pub-4817205536190428/1958302746";
inline constexpr const char* RewardAdId = "house-app-pub-9023614478125036/5531870294";
}  // namespace game::ads_config
