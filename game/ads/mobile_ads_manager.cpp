/*
 * Loads and shows banners, interstitials, rewarded adverts and videos, and moves on to the next
 * scene or closes a panel when an advert ends. Network callbacks leave the manager's state alone:
 * they log and queue work through the executor, which runs it only if the manager still exists.
 * There a closed interstitial or rewarded advert sets a flag, and Update turns the flag into an
 * event. ShowInterstitialAds and ShowPanelAds subscribe to these events before showing.
 * Interstitial and banner requests do nothing until AdsInitComplete is set.
 */
#include "game/ads/mobile_ads_manager.h"

#include "engine/core/fields.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"
#include "game/core/game_data_manager.h"

#include <fmt/format.h>

namespace game {
using engine::Log;
using kits::ads::AdError;
using kits::ads::AdPosition;
using kits::ads::AdSize;
using kits::ads::ShowResult;
using kits::ads::VideoAds;

namespace {
// Pacing between screens lives in the game data manager; without one there is no advert.
bool canShowAds() {
    GameDataManager* gdm = GameDataManager::Instance();
    return gdm && gdm->CanShowAds();
}
}  // namespace

// The manager is looked up when the queued work runs, not when it is queued, so work for a manager
// destroyed in between is dropped.
void MobileAdsManager::onMain(const engine::Ref<MobileAdsManager>& self, void (MobileAdsManager::*work)()) {
    kits::ads::MobileAdsEventExecutor::ExecuteInUpdate([self, work] {
        if (MobileAdsManager* m = self.get()) (m->*work)();
    });
}

void MobileAdsManager::Awake() {
    // The first manager stays for the whole run; one placed in a later scene goes at once.
    if (!engine::Services::KeepFirst(this)) return;
    Log::Info("MobileAdsManager: starting the advertising network and the video-advert service");
    engine::Ref<MobileAdsManager> self(this);
    kits::ads::MobileAds::Initialize([self](const kits::ads::InitializationStatus&) {
        kits::ads::MobileAdsEventExecutor::ExecuteInUpdate([self] {
            MobileAdsManager* m = self.get();
            if (!m) return;
            // Set before the two requests, since both return at once while it is false.
            m->AdsInitComplete = true;
            m->RequestBannerDown();
            m->RequestInterstitial();
        });
    });
    if (!VideoAds::isInitialized()) VideoAds::Initialize(VideoAds::gameId());
}

// Each flag is cleared before its event is raised, so one close gives one event, and a close
// recorded while the handlers run is kept for the next frame.
void MobileAdsManager::Update() {
    if (IsInterstitialClosed) {
        IsInterstitialClosed = false;
        InterstitialClosed.Raise();
    }
    if (IsRewardAdClosed) {
        IsRewardAdClosed = false;
        RewardAdClosed.Raise();
    }
}

// --- readiness -----------------------------------------------------------------------------------

bool MobileAdsManager::CanRequestAdsOn(int year, int month, int day) {
    // Both ends are included: 19 June 2021 gives true, 20 and 25 June give false, 26 June gives
    // true, and so does 22 June of another year.
    return !(year == 2021 && month == 6 && day >= 20 && day <= 25);
}

bool MobileAdsManager::IsCanRequestAds() const {
    auto d = engine::WallClock::Local();
    return CanRequestAdsOn(d.year, d.month, d.day);
}

bool MobileAdsManager::IsInterstitialReady() const {
    return IsCanRequestAds() && interstitial && interstitial->IsLoaded();
}
bool MobileAdsManager::IsRewardedAdReady() const { return IsCanRequestAds() && rewardedAd && rewardedAd->IsLoaded(); }
bool MobileAdsManager::IsVideoReady() const { return IsCanRequestAds() && VideoAds::IsReady(kVideoPlacement); }
bool MobileAdsManager::IsRewardedVideoReady() const {
    return IsCanRequestAds() && VideoAds::IsReady(kRewardedVideoPlacement);
}

// --- requests ------------------------------------------------------------------------------------

kits::ads::AdRequest MobileAdsManager::CreateAdRequest() const { return kits::ads::AdRequest::Builder().Build(); }

void MobileAdsManager::RequestInterstitial() {
    if (!IsCanRequestAds() || !AdsInitComplete) return;
    // The mark stays set even once the advert has loaded, because OnAdLoaded only logs; this keeps
    // repeated calls from destroying an advert that waits to be shown. Closing, failing or the
    // time limit clears it. With beforeTime 100, a call at 650 stops here (550 is under 600),
    // while one at 700 goes on and replaces the advert.
    if (IsInterstitialLoading) {
        if (engine::Time::time() - beforeTime >= kPendingRequestSeconds) {
            IsInterstitialLoading = false;
        } else {
            Log::Info("Interstitial Is Loading");
            return;
        }
    }
    Log::Info("RequestInterstitial");
    IsInterstitialLoading = true;
    beforeTime = engine::Time::time();
    if (interstitial) interstitial->Destroy();
    interstitial = std::make_shared<kits::ads::InterstitialAd>(InterstitalId);
    engine::Ref<MobileAdsManager> self(this);
    // These run on the service thread: they log and hand the rest to the main thread.
    interstitial->OnAdLoaded = [] { Log::Info("HandleInterstitialLoaded event received"); };
    interstitial->OnAdClosed = [self] {
        Log::Info("HandleInterstitialClosed event received");
        onMain(self, &MobileAdsManager::afterInterstitialClosed);
    };
    interstitial->OnAdFailedToLoad = [self](const AdError&) { onMain(self, &MobileAdsManager::afterInterstitialFailed); };
    // Loading starts last, when the handlers are in place, so no answer is missed.
    interstitial->LoadAd(CreateAdRequest());
}

void MobileAdsManager::afterInterstitialClosed() {
    // The mark must be cleared first, or RequestInterstitial would take the closed advert for a
    // pending one and return. The flag set last waits for Update, so handlers of
    // InterstitialClosed run after the new request has been tried.
    IsInterstitialLoading = false;
    RequestInterstitial();
    IsInterstitialClosed = true;
}

void MobileAdsManager::afterInterstitialFailed() { IsInterstitialLoading = false; }

void MobileAdsManager::RequestRewardedAd() {
    // The same time limit as for interstitials, kept in its own flag and time so that the two
    // kinds do not hold each other up.
    if (IsRewardAdLoading) {
        if (engine::Time::time() - beforeRewardAdTime >= kPendingRequestSeconds) {
            IsRewardAdLoading = false;
        } else {
            Log::Info("RewardedAd Is Loading");
            return;
        }
    }
    Log::Info("RequestRewardedAd");
    IsRewardAdLoading = true;
    beforeRewardAdTime = engine::Time::time();
    // The previous advert is left to answer what it still has on its way.
    rewardedAd = std::make_shared<kits::ads::RewardedAd>(RewardAdId);
    engine::Ref<MobileAdsManager> self(this);
    rewardedAd->OnAdLoaded = [] { Log::Info("HandleRewardedAdLoaded event received"); };
    rewardedAd->OnAdFailedToLoad = [](const AdError& e) {
        Log::Info("HandleRewardedAdFailedToLoad event received with message: " + e.GetMessage());
    };
    rewardedAd->OnAdOpening = [] { Log::Info("HandleRewardedAdOpening event received"); };
    rewardedAd->OnAdFailedToShow = [](const AdError& e) {
        Log::Info("HandleRewardedAdFailedToShow event received with message: " + e.GetMessage());
    };
    rewardedAd->OnUserEarnedReward = [self](const kits::ads::Reward& r) {
        Log::Info(fmt::format("HandleRewardedAdRewarded event received for {} {}", r.Amount, r.Type));
        onMain(self, &MobileAdsManager::afterReward);
    };
    rewardedAd->OnAdClosed = [self] {
        Log::Info("HandleRewardedAdClosed event received");
        onMain(self, &MobileAdsManager::afterRewardAdClosed);
    };
    rewardedAd->LoadAd(CreateAdRequest());
}

// The reward is only recorded here; the flag stays true until ShowRewardedAd clears it for the
// next showing.
void MobileAdsManager::afterReward() { IsRewardFinished = true; }

void MobileAdsManager::afterRewardAdClosed() {
    IsRewardAdLoading = false;
    RequestRewardedAd();
    IsRewardAdClosed = true;
}

void MobileAdsManager::RequestBannerTop() {
    if (!IsCanRequestAds() || !AdsInitComplete) return;
    Log::Info("RequestBannerTop");
    if (bannerViewTop) bannerViewTop->Destroy();
    bannerViewTop = std::make_shared<kits::ads::BannerView>(BannerId, AdSize::SmartBanner, AdPosition::Top);
    engine::Ref<MobileAdsManager> self(this);
    // A weak pointer, because the banner stores this handler: a shared one would make the banner
    // own itself and never be freed. It also tells the queued work when the banner has been
    // dropped.
    std::weak_ptr<kits::ads::BannerView> banner = bannerViewTop;
    bannerViewTop->OnAdLoaded = [self, banner] {
        kits::ads::MobileAdsEventExecutor::ExecuteInUpdate([self, banner] {
            auto b = banner.lock();
            MobileAdsManager* m = self.get();
            if (!b || !m) return;
            // Visibility is decided when the queued work runs, so a HideBannerAds call made while
            // the banner was loading still counts.
            if (m->IsUpperBanner) b->Show();
            else b->Hide();
        });
        Log::Info("HandleAdLoaded Top event received");
    };
    bannerViewTop->LoadAd(CreateAdRequest());
}

void MobileAdsManager::RequestBannerDown() {
    if (!IsCanRequestAds() || !AdsInitComplete) return;
    Log::Info("RequestBannerDown");
    if (bannerViewDown) bannerViewDown->Destroy();
    bannerViewDown = std::make_shared<kits::ads::BannerView>(
        BannerId, AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth),
        AdPosition::Bottom);
    engine::Ref<MobileAdsManager> self(this);
    std::weak_ptr<kits::ads::BannerView> banner = bannerViewDown;
    bannerViewDown->OnAdLoaded = [self, banner] {
        kits::ads::MobileAdsEventExecutor::ExecuteInUpdate([self, banner] {
            auto b = banner.lock();
            MobileAdsManager* m = self.get();
            if (!b || !m) return;
            if (m->IsLowerBanner) b->Show();
            else b->Hide();
        });
        Log::Info("HandleAdLoaded Down event received");
    };
    bannerViewDown->LoadAd(CreateAdRequest());
}

// --- showing -------------------------------------------------------------------------------------

void MobileAdsManager::ShowInterstitial() {
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
    else RequestInterstitial();
}

// Tries an interstitial, then a video, then a rewarded advert, and goes straight to the scene when
// none is ready. The name is stored first because the follow-ups read NextSceneName after the
// advert has ended.
void MobileAdsManager::ShowInterstitialAds(const std::string& nextScene) {
    NextSceneName = nextScene;
    if (IsInterstitialReady()) {
        // Attached just for this showing, so an interstitial shown over a panel does not change
        // the scene when it closes.
        closedThenLoad_ = InterstitialClosed.Subscribe(this, &MobileAdsManager::OnInterstitialClosed);
        interstitial->Show();
    } else if (IsVideoReady()) {
        RequestInterstitial();
        ShowSpecialVideo(nextScene);
    } else if (IsRewardedAdReady()) {
        rewardClosedThenLoad_ = RewardAdClosed.Subscribe(this, &MobileAdsManager::OnRewardAdClosed);
        ShowRewardedAd();
    } else {
        RequestInterstitial();
        loadNextSceneAsync();
    }
}

void MobileAdsManager::loadNextSceneAsync() {
    if (!NextSceneName.empty()) engine::SceneManager::LoadSceneAsync(NextSceneName);
}

void MobileAdsManager::OnInterstitialClosed() {
    // Unsubscribing makes this a one-time handler; otherwise the next interstitial to close,
    // perhaps over a panel, would load the scene again.
    closedThenLoad_.Unsubscribe();
    loadNextSceneAsync();
}

void MobileAdsManager::OnRewardAdClosed() {
    rewardClosedThenLoad_.Unsubscribe();
    loadNextSceneAsync();
}

void MobileAdsManager::ShowSpecialVideo(const std::string& nextScene) {
    NextSceneName = nextScene;
    if (IsVideoReady()) {
        engine::Ref<MobileAdsManager> self(this);
        // The result is ignored, so the next scene loads whatever became of the video. The name is
        // read when the callback runs, so a later change to NextSceneName decides the target.
        VideoAds::Show(kVideoPlacement, {[self](ShowResult) {
                           MobileAdsManager* m = self.get();
                           if (m && !m->NextSceneName.empty()) engine::SceneManager::LoadScene(m->NextSceneName);
                       }});
    } else if (!NextSceneName.empty()) {
        engine::SceneManager::LoadScene(NextSceneName);
    }
}

void MobileAdsManager::ShowRewardedAd() {
    if (!rewardedAd || !rewardedAd->IsLoaded()) {
        Log::Info("Rewarded ad is not ready yet");
        return;
    }
    // Cleared before showing so that a reward from an earlier advert is not taken for this one.
    IsRewardFinished = false;
    rewardedAd->Show();
}

void MobileAdsManager::ShowPanelAds(engine::GameObject* Panel) {
    CurrentPanel = Panel;
    // The draw comes first: a number other than 0 skips the video and leaves the interstitial as
    // the next choice. Pacing is asked last, only when an advert is ready.
    if (engine::Random::Range(0, 3) == 0 && IsVideoReady() && canShowAds()) {
        engine::Ref<MobileAdsManager> self(this);
        VideoAds::Show(kVideoPlacement, {[self](ShowResult) {
                           // Whatever became of the video, the panel closes: the player asked for it.
                           MobileAdsManager* m = self.get();
                           if (m && m->CurrentPanel) m->CurrentPanel->SetActive(false);
                       }});
        return;
    }
    if (IsInterstitialReady() && canShowAds()) {
        closedThenPanel_ = InterstitialClosed.Subscribe(this, &MobileAdsManager::OnInterstitialClosed_Panel);
        ShowInterstitial();
        return;
    }
    // Without an advert the panel closes at once; on the other two paths the closing callback does
    // it.
    if (CurrentPanel) CurrentPanel->SetActive(false);
}

void MobileAdsManager::OnInterstitialClosed_Panel() {
    closedThenPanel_.Unsubscribe();
    if (CurrentPanel) CurrentPanel->SetActive(false);
}

void MobileAdsManager::ShowVideoAd() { VideoAds::Show(kVideoPlacement); }

// --- banners -------------------------------------------------------------------------------------

void MobileAdsManager::ShowBannerAds(TextAnchor anchor) {
    if (!IsCanRequestAds()) return;
    if (anchor == TextAnchor::LowerCenter) {
        // The wish is recorded before the request, so it holds even if no banner can be made yet.
        // Before AdsInitComplete the request returns without one, hence the second pointer test;
        // the banner requested at start-up then shows itself on loading because this flag is true.
        IsLowerBanner = true;
        if (!bannerViewDown) RequestBannerDown();
        if (bannerViewDown) bannerViewDown->Show();
    } else if (anchor == TextAnchor::UpperCenter) {
        IsUpperBanner = true;
        if (!bannerViewTop) RequestBannerTop();
        if (bannerViewTop) bannerViewTop->Show();
    }
}

// Clearing the flags matters as much as hiding: a banner still loading reads them on arrival and
// would otherwise show itself.
void MobileAdsManager::HideBannerAds() {
    if (IsLowerBanner) {
        IsLowerBanner = false;
        if (bannerViewDown) bannerViewDown->Hide();
    }
    if (IsUpperBanner) {
        IsUpperBanner = false;
        if (bannerViewTop) bannerViewTop->Hide();
    }
}

void MobileAdsManager::DestroyBanner() {
    IsLowerBanner = IsUpperBanner = false;
    // Dropped as well as destroyed, so a later ShowBannerAds asks for a new banner.
    if (bannerViewDown) bannerViewDown->Destroy();
    if (bannerViewTop) bannerViewTop->Destroy();
    bannerViewDown.reset();
    bannerViewTop.reset();
}

void MobileAdsManager::VisitFields(engine::FieldVisitor& v) const {
    v.Field("NextSceneName", NextSceneName);
    v.Field("beforeTime", beforeTime);
    v.Field("IsInterstitialLoading", IsInterstitialLoading);
    v.Field("beforeRewardAdTime", beforeRewardAdTime);
    v.Field("IsRewardAdLoading", IsRewardAdLoading);
    v.Field("IsRewardFinished", IsRewardFinished);
    v.Field("AdsInitComplete", AdsInitComplete);
    v.Field("IsLowerBanner", IsLowerBanner);
    v.Field("IsUpperBanner", IsUpperBanner);
    v.Field("IsInterstitialClosed", IsInterstitialClosed);
    v.Field("IsRewardAdClosed", IsRewardAdClosed);
    v.Show("interstitial", !interstitial ? "none" : (interstitial->IsLoaded() ? "loaded" : "waiting"));
}

}  // namespace game
