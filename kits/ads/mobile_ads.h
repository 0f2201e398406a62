#pragma once
// The advertising network as the game sees it: start-up, banners, interstitials and rewarded
// adverts identified by ad unit identifiers, served by our local advert service.
//
// Threads: the handlers attached to an advert (OnAdLoaded, OnAdClosed, ...) run on the service
// thread, as a real network's do. They may log and hand work to the main thread (through
// MobileAdsEventExecutor::ExecuteInUpdate), nothing more: no component, no advert handle is
// touched there. Every other call here is for the main thread. Handlers are copied when the
// load (or show) that answers through them is asked for.
#include "kits/ads/ad_presenter.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kits::ads {

// An advert request; the service does no targeting.
class AdRequest {
public:
    class Builder {
    public:
        AdRequest Build() const { return AdRequest{}; }
    };
};

struct AdError {
    int code = 0;
    std::string message;
    const std::string& GetMessage() const { return message; }
};

struct Reward {
    std::string Type;
    double Amount = 0;
};

struct InitializationStatus {
    bool ready = true;
};

// Banner sizes in density-independent units; the service draws the strip at the height the
// splash measures for the layout, so the space the screens reserve fits the strip.
struct AdSize {
    static constexpr int FullWidth = -1;
    int width = 320;
    int height = 50;
    bool adaptive = false;
    static const AdSize SmartBanner;
    static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);
    // The strip's height in pixels on the current screen: dpi / 160 × (90, 50 or 30 by the
    // screen's height in density-independent units: above 720, above 400, otherwise).
    float heightInPixels() const;
};

// Ad unit identifiers: kAdUnitPrefix, 16 digits (the publisher account), "/", 10 digits.
inline constexpr std::string_view kAdUnitPrefix = "house-app-pub-";
bool IsValidAdUnitId(std::string_view id);

class MobileAds {
public:
    // Starts the network; `onComplete` runs on the service thread once it has started.
    static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
};

class MobileAdsEventExecutor {
public:
    // Runs `work` on the main thread at the start of the next frame. Callable from any thread.
    static void ExecuteInUpdate(std::function<void()> work);
};

namespace detail {
struct FullScreenSlot;
}

class BannerView {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;

    // A loaded banner is on screen unless hidden.
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    bool destroyed() const { return destroyed_; }
    const BannerStrip& strip() const { return *strip_; }

private:
    std::shared_ptr<BannerStrip> strip_;
    bool destroyed_ = false;
};

class InterstitialAd {
public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void()> OnAdClosed;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    // Shows the loaded advert; does nothing (with a warning) when none is loaded.
    void Show();
    // Cancels what is on its way; no handler runs after this returns.
    void Destroy();
    const std::string& adUnitId() const;

private:
    std::shared_ptr<detail::FullScreenSlot> slot_;
};

class RewardedAd {
public:
    explicit RewardedAd(std::string adUnitId);
    ~RewardedAd();
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void(const AdError&)> OnAdFailedToShow;
    std::function<void(const Reward&)> OnUserEarnedReward;
    std::function<void()> OnAdClosed;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    // Plays the advert; without one loaded, OnAdFailedToShow answers.
    void Show();
    void Destroy();
    const std::string& adUnitId() const;

    // What a watched rewarded advert of this service grants.
    static constexpr const char* kRewardType = "coins";
    static constexpr double kRewardAmount = 10;

private:
    std::shared_ptr<detail::FullScreenSlot> slot_;
};

}  // namespace kits::ads
