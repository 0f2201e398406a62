/*
 * Runs the advert service's clock, jobs and restarts. After schedules jobs on a worker and ToMain
 * brings their results to the main thread, while FrameStart lets the presenter end finished
 * videos. Restart must have run before After can schedule anything, and Stop raises the generation
 * so that results still queued from the earlier run are dropped.
 */
#include "kits/ads/ad_service.h"

#include "engine/core/services.h"
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/main_thread.h"
#include "engine/log/log.h"
#include "engine/text/enum_name.h"
#include "engine/time/time.h"
#include "kits/ads/ad_overlay.h"
#include "kits/ads/video_ads.h"

#include <cmath>

namespace kits::ads {
namespace {
// Kept outside the service and read by Restart, so setting it does not change a run already going.
std::atomic<AdFill> startFill{AdFill::Ok};
}  // namespace

bool ParseAdFill(std::string_view text, AdFill& out) {
    if (text == "ok") out = AdFill::Ok;
    else if (text == "fail") out = AdFill::Fail;
    else if (text == "none") out = AdFill::None;
    else return false;
    return true;
}

const char* AdFillName(AdFill fill) {
    static constexpr std::array kNames{"ok", "fail", "none"};
    return engine::EnumName(fill, kNames);
}

AdService::AdService() : video_(std::make_unique<VideoServiceState>()) {
    presenter_.onContent = [] { AdOverlay::Ensure(); };
}

AdService& AdService::Get() { return engine::Services::Get<AdService>(); }

void AdService::SetStartFill(AdFill fill) { startFill = fill; }
AdFill AdService::StartFill() { return startFill; }

void AdService::SetFill(AdFill fill) {
    fill_ = fill;
    VideoAds::RequestMissingFills();
}

// The delay counts on the worker's own clock, and `owner` is the key for Cancel. Without a worker
// the job is dropped, with one error logged per run.
void AdService::After(double seconds, const void* owner, std::function<void()> job) {
    if (!worker_) {
        if (!warnedNotRunning_) engine::Log::Error("The advert service is not running (InstallAdService was not called): adverts never answer");
        warnedNotRunning_ = true;
        return;
    }
    worker_->Schedule(worker_->Now() + Micros(seconds), owner, std::move(job));
}

void AdService::Cancel(const void* owner) {
    if (worker_) worker_->Cancel(owner);
}

// The generation is taken when posting and compared when running: work posted in generation 3 does
// nothing once Stop has made it 4.
void AdService::ToMain(std::function<void()> work) {
    uint64_t gen = generation_;
    engine::MainThread::Post([gen, work = std::move(work)] {
        if (AdService::Get().generation() == gen) work();
    });
}

void AdService::FrameStart() {
    if (!worker_) return;
    const bool manual = worker_->manualClock();
    const int64_t now = manual ? std::llround(engine::Time::realtimeAsDouble() * 1e6) : worker_->Now();
    presenter_.Tick(now);
    if (!manual) return;
    // With a manual clock, time moves only here. Draining right after lets results posted by the
    // jobs just run arrive in the same frame.
    worker_->AdvanceTo(now);
    engine::MainThread::Drain();
}

void AdService::Stop() {
    // The thread goes first (stopped while the pointer stays valid for its last job): its jobs
    // point into the state below.
    if (worker_) worker_->Shutdown();
    worker_.reset();
    // Raised after the shutdown, so that work posted by the last job is outdated too.
    ++generation_;
    presenter_.Clear();
    video_ = std::make_unique<VideoServiceState>();
    mobileAdsStarted = false;
    creativeTurn_ = 0;
}

void AdService::Restart() {
    Stop();
    fill_ = startFill.load();
    warnedNotRunning_ = false;
    worker_ = std::make_unique<AdWorker>(engine::Runtime::manualClock());
}

void InstallAdService() {
    engine::Services::Add({"adverts",
                           [] {
                               AdService::Get().Restart();
                               engine::Engine::Get().AddStage(engine::Stage::Input,
                                                              [] { AdService::Get().FrameStart(); });
                           },
                           [] { AdService::Get().Stop(); }});
}

}  // namespace kits::ads
