/*
 * Keeps the full-screen adverts as a stack whose last element is the one on top, and the banners
 * as a separate list. Times are compared in microseconds of the service clock, passed in by the
 * caller. Close, Skip and Tick all finish an advert through end, which reports the outcome;
 * Dismiss and Clear remove adverts silently.
 */
#include "kits/ads/ad_presenter.h"

#include <algorithm>

namespace kits::ads {
namespace {
// Adding 0.5 rounds to the nearest microsecond, so 1.5 seconds becomes exactly 1500000.
constexpr int64_t micros(double seconds) { return static_cast<int64_t>(seconds * 1e6 + 0.5); }
}  // namespace

void AdPresenter::Present(ScreenAd ad) {
    screen_.push_back(std::move(ad));
    if (onContent) onContent();
}

double AdPresenter::shownSeconds(int64_t now) const {
    return top() ? static_cast<double>(now - top()->shownAt) / 1e6 : 0;
}

bool AdPresenter::closeAvailable(int64_t now) const {
    return top() && top()->kind == ScreenAd::Kind::Interstitial &&
           now - top()->shownAt >= micros(kCloseDelaySeconds);
}

bool AdPresenter::skipAvailable(int64_t now) const {
    return top() && top()->kind == ScreenAd::Kind::Video && top()->skippable &&
           now - top()->shownAt >= micros(kSkipDelaySeconds);
}

float AdPresenter::videoProgress(int64_t now) const {
    if (!top() || top()->kind != ScreenAd::Kind::Video) return 0;
    // Halfway through, 2500000 of 5000000 microseconds gives 0.5.
    double p = static_cast<double>(now - top()->shownAt) / static_cast<double>(micros(kVideoSeconds));
    return static_cast<float>(std::clamp(p, 0.0, 1.0));
}

bool AdPresenter::Close(int64_t now) {
    if (!closeAvailable(now)) return false;
    end(screen_.size() - 1, AdOutcome::Closed);
    return true;
}

bool AdPresenter::Skip(int64_t now) {
    if (!skipAvailable(now)) return false;
    end(screen_.size() - 1, AdOutcome::Skipped);
    return true;
}

void AdPresenter::Tick(int64_t now) {
    // A video under an interstitial plays on and ends on time as well.
    for (size_t i = 0; i < screen_.size();) {
        const ScreenAd& ad = screen_[i];
        // end erases element i, so the next advert slides into its place and i must stay put.
        if (ad.kind == ScreenAd::Kind::Video && now - ad.shownAt >= micros(kVideoSeconds)) end(i, AdOutcome::Finished);
        else ++i;
    }
}

void AdPresenter::end(size_t index, AdOutcome outcome) {
    // The advert is moved out and erased before its callback runs, so onEnd sees a stack without
    // it and can present another.
    ScreenAd ad = std::move(screen_[index]);
    screen_.erase(screen_.begin() + static_cast<long>(index));
    if (ad.onEnd) ad.onEnd(outcome);
}

void AdPresenter::Dismiss(const void* owner) {
    std::erase_if(screen_, [&](const ScreenAd& ad) { return ad.owner == owner; });
}

void AdPresenter::RemoveBanner(const BannerStrip* banner) {
    std::erase_if(banners_, [&](const std::shared_ptr<BannerStrip>& b) { return b.get() == banner; });
}

void AdPresenter::Clear() {
    screen_.clear();
    banners_.clear();
}

}  // namespace kits::ads
