#pragma once
// What the advert service has on screen: banner strips at the top and bottom edges, and a stack
// of full-screen adverts (an interstitial card, or a video with progress). Only the top one
// takes input; one shown while another is up goes on top, so a show never waits for another.
// Main thread only; the overlay draws from this state and its buttons call Close and Skip.
#include "kits/ads/house_ads.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kits::ads {

enum class AdPosition { Top, Bottom };

// How a full-screen advert left the screen.
enum class AdOutcome { Closed, Finished, Skipped };

struct BannerStrip {
    std::string adUnitId;
    AdPosition position = AdPosition::Bottom;
    float heightPixels = 0;
    HouseAd creative;
    std::atomic<bool> loaded{false};  // set by the service thread
    std::atomic<bool> destroyed{false};
    bool hidden = false;

    bool visible() const { return loaded && !hidden; }
};

struct ScreenAd {
    enum class Kind { Interstitial, Video };
    Kind kind = Kind::Interstitial;
    // Who showed it (the advert handle), so a destroyed handle takes its advert away.
    const void* owner = nullptr;
    std::string label;  // "interstitial UNIT", "rewarded UNIT", "video PLACEMENT"
    HouseAd creative;
    bool rewarded = false;
    bool skippable = true;
    int64_t shownAt = 0;  // service clock, microseconds
    std::function<void(AdOutcome)> onEnd;
};

class AdPresenter {
public:
    static constexpr double kCloseDelaySeconds = 2.0;
    static constexpr double kVideoSeconds = 5.0;
    static constexpr double kSkipDelaySeconds = 1.5;

    void Present(ScreenAd ad);
    const ScreenAd* top() const { return screen_.empty() ? nullptr : &screen_.back(); }
    const std::vector<ScreenAd>& stack() const { return screen_; }

    // Seconds the top advert has been on screen.
    double shownSeconds(int64_t now) const;
    bool closeAvailable(int64_t now) const;
    bool skipAvailable(int64_t now) const;
    // 0..1 through the top video.
    float videoProgress(int64_t now) const;

    // The close button of the top interstitial; false when there is none or it is not shown yet.
    bool Close(int64_t now);
    // The skip button of the top video.
    bool Skip(int64_t now);
    // Ends the videos that played to their end (each frame).
    void Tick(int64_t now);
    // Takes the adverts of a destroyed handle off the screen without an outcome.
    void Dismiss(const void* owner);

    void AddBanner(std::shared_ptr<BannerStrip> banner) {
        banners_.push_back(std::move(banner));
        if (onContent) onContent();
    }
    void RemoveBanner(const BannerStrip* banner);
    const std::vector<std::shared_ptr<BannerStrip>>& banners() const { return banners_; }

    void Clear();
    // Called when something comes to show (the service makes its overlay then).
    std::function<void()> onContent;

private:
    void end(size_t index, AdOutcome outcome);
    std::vector<ScreenAd> screen_;
    std::vector<std::shared_ptr<BannerStrip>> banners_;
};

}  // namespace kits::ads
