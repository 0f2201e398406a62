#pragma once
// The one scene-surviving component through which the game loads and shows adverts: it starts
// the advertising network and the video-advert service, keeps an interstitial on its way,
// paces requests, and turns the network's closing callbacks (which arrive on the service
// thread) into two events raised on the main thread.
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/services.h"
#include "game/ads/ads_config.h"
#include "kits/ads/mobile_ads.h"
#include "kits/ads/video_ads.h"

#include <memory>
#include <string>

namespace game {

// Where a banner goes (only the two centred edges place one).
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class MobileAdsManager : public engine::Component {
public:
    static constexpr const char* kVideoPlacement = "videoMiravel";
    static constexpr const char* kRewardedVideoPlacement = "rewardedVideoMiravel";
    // A request without an answer blocks the next one for this long (game seconds).
    static constexpr float kPendingRequestSeconds = 600;

    std::shared_ptr<kits::ads::BannerView> bannerViewTop;
    std::shared_ptr<kits::ads::BannerView> bannerViewDown;
    std::shared_ptr<kits::ads::InterstitialAd> interstitial;
    std::shared_ptr<kits::ads::RewardedAd> rewardedAd;
    std::string BannerId = ads_config::BannerId;
    std::string InterstitalId = ads_config::InterstitalId;
    std::string RewardAdId = ads_config::RewardAdId;
    static inline engine::KeptInstance<MobileAdsManager> Instance;  // the first to wake, for the run
    engine::Event<> InterstitialClosed{"InterstitialClosed"};
    engine::Event<> RewardAdClosed{"RewardAdClosed"};
    std::string NextSceneName;
    float beforeTime = 0;
    bool IsInterstitialLoading = false;
    float beforeRewardAdTime = 0;
    bool IsRewardAdLoading = false;
    bool IsRewardFinished = false;
    bool AdsInitComplete = false;
    bool IsLowerBanner = false;
    bool IsUpperBanner = false;
    engine::Ref<engine::GameObject> CurrentPanel;
    bool IsInterstitialClosed = false;
    bool IsRewardAdClosed = false;

    void Awake() override;
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) const override;

    // Readiness: all false on the days of the date rule.
    bool IsCanRequestAds() const;
    bool IsInterstitialReady() const;
    bool IsRewardedAdReady() const;
    bool IsVideoReady() const;
    bool IsRewardedVideoReady() const;
    // The date rule on its own: no requests from 20 to 25 June 2021, local date.
    static bool CanRequestAdsOn(int year, int month, int day);

    void RequestInterstitial();
    void RequestRewardedAd();
    void RequestBannerTop();
    void RequestBannerDown();
    kits::ads::AdRequest CreateAdRequest() const;
    void RequestNativeAd() {}

    void ShowInterstitial();
    void ShowInterstitialAds(const std::string& nextScene);
    void ShowSpecialVideo(const std::string& nextScene);
    void ShowRewardedAd();
    void ShowPanelAds(engine::GameObject* Panel);
    void ShowVideoAd();
    void ShowBannerAds(TextAnchor anchor);
    void HideBannerAds();
    void DestroyBanner();

    void OnInterstitialClosed();
    void OnRewardAdClosed();
    void OnInterstitialClosed_Panel();

private:
    // From the service thread: runs `work` on the main thread at the next frame, if the manager
    // still exists. The handle is made on the main thread, when the handler is attached.
    static void onMain(const engine::Ref<MobileAdsManager>& self, void (MobileAdsManager::*work)());
    void afterInterstitialClosed();
    void afterRewardAdClosed();
    void afterInterstitialFailed();
    void afterReward();
    void loadNextSceneAsync();

    // The manager's own handlers on its closing events; each unsubscribes itself when it runs.
    engine::Subscription closedThenLoad_, rewardClosedThenLoad_, closedThenPanel_;
};

}  // namespace game
