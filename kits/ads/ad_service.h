#pragma once
// Our local advert service: the stand-in for the advertising network and the video-advert
// service behind mobile_ads.h and video_ads.h. It owns the service thread, the fill mode that
// decides how loads answer, and what is on screen. It restarts with every boot of the engine.
#include "kits/ads/ad_presenter.h"
#include "kits/ads/ad_worker.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Services;
}

namespace kits::ads {

// How loads answer: with an advert, with a failure, or never (for tests and scripts).
enum class AdFill { Ok, Fail, None };
bool ParseAdFill(std::string_view text, AdFill& out);
const char* AdFillName(AdFill fill);

// The video-advert service's state of one run.
struct VideoPlacement {
    std::string id;
    bool rewarded = false;
    std::atomic<bool> ready{false};
    std::atomic<bool> filling{false};  // a fill is on its way (or never answers)
};
struct VideoServiceState {
    std::atomic<bool> started{false};
    std::atomic<bool> initialized{false};
    std::string gameId;
    std::map<std::string, std::unique_ptr<VideoPlacement>, std::less<>> placements;
};

class AdService {
public:
    // Answer times of the service, in seconds.
    static constexpr double kStartSeconds = 0.25;
    static constexpr double kLoadSeconds = 0.5;
    static constexpr double kFailSeconds = 0.3;
    static constexpr double kVideoFillSeconds = 1.0;
    static constexpr double kVideoRetrySeconds = 30.0;

    static AdService& Get();

    // The fill every boot starts with (the runner's --ads; Ok unless set).
    static void SetStartFill(AdFill fill);
    static AdFill StartFill();
    AdFill fill() const { return fill_; }
    // Applies to loads asked for from now on; video placements that are not ready ask again.
    void SetFill(AdFill fill);

    bool running() const { return worker_ != nullptr; }
    bool manualClock() const { return worker_ && worker_->manualClock(); }
    // Service clock in microseconds (see AdWorker::Now).
    int64_t Now() const { return worker_ ? worker_->Now() : 0; }
    static int64_t Micros(double seconds) { return static_cast<int64_t>(seconds * 1e6 + 0.5); }

    // Runs `job` on the service thread `seconds` from now. Without a running service (nothing
    // installed the service) the job is dropped with an error line: nothing would answer.
    void After(double seconds, const void* owner, std::function<void()> job);
    void Cancel(const void* owner);
    // Hands `work` to the main thread at the start of the next frame; dropped when the service
    // has restarted in between (a new boot of the engine).
    void ToMain(std::function<void()> work);
    uint64_t generation() const { return generation_; }
    // Answers the service thread still has to give.
    size_t pendingAnswers() const { return worker_ ? worker_->Pending() : 0; }

    AdPresenter& presenter() { return presenter_; }
    VideoServiceState& video() { return *video_; }
    // Cards are handed out in turn.
    const HouseAd& NextCreative() { return HouseAds::At(creativeTurn_++); }
    bool mobileAdsStarted = false;

    // Start of every frame: ends finished videos, lets the thread answer what is due and, on
    // the manual clock, runs the answers on the main thread in this very frame.
    void FrameStart();
    // New run: a fresh thread on the runtime's clock, the start fill, nothing on screen.
    void Restart();
    void Stop();

private:
    friend class engine::Services;  // the one owner
    AdService();
    std::unique_ptr<AdWorker> worker_;
    std::atomic<AdFill> fill_{AdFill::Ok};
    std::atomic<uint64_t> generation_{0};
    AdPresenter presenter_;
    std::unique_ptr<VideoServiceState> video_;
    size_t creativeTurn_ = 0;
    bool warnedNotRunning_ = false;
};

// Installs the service into every boot of the engine (its frame stage and clean-up). Idempotent.
void InstallAdService();

}  // namespace kits::ads
