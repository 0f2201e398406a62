/*
 * Turns the calls on banner, interstitial and rewarded handles into jobs for AdService and cards
 * for its presenter. A handle shares its BannerStrip or FullScreenSlot with the jobs it queues,
 * and the atomic fields there carry the outcome between the main and the service thread. A load
 * takes a creative and goes through answerLoad, which checks the unit id and queues an answer by
 * fill mode. A full-screen Show needs a loaded slot, uses it up and presents a ScreenAd whose
 * onEnd queues the closing handlers. Queued handlers test the destroyed flag just before they run.
 */
#include "kits/ads/mobile_ads.h"

#include "engine/host/application.h"
#include "engine/log/log.h"
#include "kits/ads/ad_service.h"

#include <cctype>

namespace kits::ads {
namespace detail {
// Loading is the one state that refuses a new load; Idle, Loaded, Failed and Shown all accept one.
// Show leaves Loaded for Shown, so an advert has to be loaded again before it can be shown again.
enum class SlotState { Idle, Loading, Loaded, Failed, Shown };

// The two atomics are touched from both threads: jobs set `state` and read `destroyed`. The id and
// the creative are plain fields, used by calls on the main thread, so no job should write them.
struct FullScreenSlot {
    std::string adUnitId;
    std::atomic<SlotState> state{SlotState::Idle};
    std::atomic<bool> destroyed{false};
    HouseAd creative;
};
}  // namespace detail

namespace {
using detail::FullScreenSlot;
using detail::SlotState;

// An empty string passes, so callers have to check the length themselves.
bool digits(std::string_view s) {
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Answers a load by the fill mode in force when it was asked for: the advert after a short
// wait, a failure, or nothing at all. `landed` runs on the service thread before the handler.
void answerLoad(const void* owner, const std::string& adUnitId, const std::atomic<bool>& destroyed,
                std::function<void(bool loaded)> landed, std::function<void()> onLoaded,
                std::function<void(const AdError&)> onFailed) {
    auto& service = AdService::Get();
    // Builds the job that reports one error. `destroyed` is captured by reference, so `landed`
    // must carry a shared_ptr to the object holding the flag, or the job would read freed memory.
    auto fail = [&destroyed, landed, onFailed](AdError error) {
        return [&destroyed, landed, onFailed, error] {
            if (destroyed) return;
            landed(false);
            if (onFailed) onFailed(error);
        };
    };
    if (!IsValidAdUnitId(adUnitId)) {
        // Even an id that is wrong from the start is answered through a job, so the handler runs
        // on the service thread and not inside the caller's LoadAd.
        service.After(0, owner, fail({1, "Invalid ad unit id: '" + adUnitId + "'"}));
        return;
    }
    switch (service.fill()) {
        case AdFill::Ok:
            service.After(AdService::kLoadSeconds, owner, [&destroyed, landed, onLoaded] {
                // Tested when the job runs, not when it is queued: the handle may have been
                // destroyed during the wait.
                if (destroyed) return;
                landed(true);
                if (onLoaded) onLoaded();
            });
            break;
        case AdFill::Fail: service.After(AdService::kFailSeconds, owner, fail({3, "No fill"})); break;
        // No job is queued, so neither handler runs and a full-screen slot stays in Loading.
        case AdFill::None: break;
    }
}
}  // namespace

// The height of 0 is not used for drawing: heightInPixels works from the screen and reads none of
// the size's fields.
const AdSize AdSize::SmartBanner{AdSize::FullWidth, 0, false};

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) { return {width, 0, true}; }

// At 320 dpi and 1280 pixels, d is 2 and h is 640, which selects 50 units and gives 100 pixels.
// The limits are strict: a height of exactly 720 still gets 50, and exactly 400 gets 30.
float AdSize::heightInPixels() const {
    const float d = engine::Screen::dpi() / 160.0f;
    const float h = static_cast<float>(engine::Screen::height()) / d;
    const float b = h > 720 ? 90.0f : (h > 400 ? 50.0f : 30.0f);
    return d * b;
}

bool IsValidAdUnitId(std::string_view id) {
    if (!id.starts_with(kAdUnitPrefix)) return false;
    id.remove_prefix(kAdUnitPrefix.size());
    // After the prefix 27 characters must remain: 16 digits, the slash at index 16, and 10 digits
    // from index 17. The length test comes first because it keeps id[16] and substr(17) in range
    // and rules out the empty pieces that digits would accept.
    return id.size() == 16 + 1 + 10 && id[16] == '/' && digits(id.substr(0, 16)) && digits(id.substr(17));
}

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    auto& service = AdService::Get();
    // Set at once, while onComplete waits for the start delay. The job has no advert behind it,
    // hence the null owner.
    service.mobileAdsStarted = true;
    service.After(AdService::kStartSeconds, nullptr, [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete(InitializationStatus{});
    });
}

void MobileAdsEventExecutor::ExecuteInUpdate(std::function<void()> work) { AdService::Get().ToMain(std::move(work)); }

// --- banners ---------------------------------------------------------------------------------------

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : strip_(std::make_shared<BannerStrip>()) {
    strip_->adUnitId = std::move(adUnitId);
    strip_->position = position;
    strip_->heightPixels = size.heightInPixels();
    // The strip is registered before anything has loaded; its `loaded` flag is set later by the
    // job that LoadAd queues.
    AdService::Get().presenter().AddBanner(strip_);
}

BannerView::~BannerView() = default;

void BannerView::LoadAd(const AdRequest&) {
    if (destroyed_) {
        engine::Log::Warning("BannerView: LoadAd after Destroy is ignored");
        return;
    }
    // The card is taken before the outcome is known, so a load that fails uses one up too.
    strip_->creative = AdService::Get().NextCreative();
    // The job keeps the strip alive, as it does the full-screen slots.
    answerLoad(strip_.get(), strip_->adUnitId, strip_->destroyed,
               [keep = strip_](bool loaded) {
                   // A failed load leaves the flag alone, so a banner that loaded earlier stays
                   // loaded.
                   if (loaded) keep->loaded = true;
               },
               OnAdLoaded, OnAdFailedToLoad);
}

void BannerView::Show() { strip_->hidden = false; }
void BannerView::Hide() { strip_->hidden = true; }

void BannerView::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // The flag goes up before the jobs are cancelled, so a job that has already started but not
    // yet tested it also stops short of its handler.
    strip_->destroyed = true;
    auto& service = AdService::Get();
    service.Cancel(strip_.get());
    service.presenter().RemoveBanner(strip_.get());
}

// --- full-screen adverts -----------------------------------------------------------------------------

namespace {
void loadSlot(const std::shared_ptr<FullScreenSlot>& slot, const char* what, std::function<void()> onLoaded,
              std::function<void(const AdError&)> onFailed) {
    if (slot->destroyed) {
        engine::Log::Warningf("{}: LoadAd after Destroy is ignored", what);
        return;
    }
    if (slot->state == SlotState::Loading) {
        engine::Log::Warningf("{}: a load is already on its way", what);
        return;
    }
    // Set before the load is queued, because the job overwrites it with Loaded or Failed from the
    // service thread.
    slot->state = SlotState::Loading;
    slot->creative = AdService::Get().NextCreative();
    // The job keeps the slot alive: a dropped handle still hears its answer.
    FullScreenSlot* raw = slot.get();
    auto keep = slot;
    answerLoad(raw, raw->adUnitId, raw->destroyed,
               [keep](bool loaded) { keep->state = loaded ? SlotState::Loaded : SlotState::Failed; },
               std::move(onLoaded), std::move(onFailed));
}

void destroySlot(const std::shared_ptr<FullScreenSlot>& slot) {
    // The exchange lets the first call through and turns later ones into no-ops, so the cancel and
    // the dismissal happen once per slot.
    if (slot->destroyed.exchange(true)) return;
    auto& service = AdService::Get();
    service.Cancel(slot.get());
    service.presenter().Dismiss(slot.get());
}

// `owner` is the slot's address, the same key destroySlot passes to Dismiss, so the two have to
// stay in step.
ScreenAd screenAd(const std::shared_ptr<FullScreenSlot>& slot, ScreenAd::Kind kind, std::string label) {
    ScreenAd ad;
    ad.kind = kind;
    ad.owner = slot.get();
    ad.label = std::move(label);
    ad.creative = slot->creative;
    ad.shownAt = AdService::Get().Now();
    return ad;
}
}  // namespace

InterstitialAd::InterstitialAd(std::string adUnitId) : slot_(std::make_shared<FullScreenSlot>()) {
    slot_->adUnitId = std::move(adUnitId);
}
InterstitialAd::~InterstitialAd() = default;

void InterstitialAd::LoadAd(const AdRequest&) { loadSlot(slot_, "InterstitialAd", OnAdLoaded, OnAdFailedToLoad); }
bool InterstitialAd::IsLoaded() const { return !slot_->destroyed && slot_->state == SlotState::Loaded; }
const std::string& InterstitialAd::adUnitId() const { return slot_->adUnitId; }
void InterstitialAd::Destroy() { destroySlot(slot_); }

void InterstitialAd::Show() {
    if (!IsLoaded()) {
        engine::Log::Warning("InterstitialAd: Show before the advert loaded is ignored");
        return;
    }
    // Marked as shown before it is presented, so IsLoaded is false from here on and a second Show
    // is ignored.
    slot_->state = SlotState::Shown;
    ScreenAd ad = screenAd(slot_, ScreenAd::Kind::Interstitial, "interstitial " + slot_->adUnitId);
    // The slot and the handler are captured by value, so closing does not depend on the
    // InterstitialAd object still existing. The inner job moves the handler to the service thread
    // and tests `destroyed` there.
    ad.onEnd = [slot = slot_, onClosed = OnAdClosed](AdOutcome) {
        AdService::Get().After(0, slot.get(), [slot, onClosed] {
            if (!slot->destroyed && onClosed) onClosed();
        });
    };
    AdService::Get().presenter().Present(std::move(ad));
}

RewardedAd::RewardedAd(std::string adUnitId) : slot_(std::make_shared<FullScreenSlot>()) {
    slot_->adUnitId = std::move(adUnitId);
}
RewardedAd::~RewardedAd() = default;

void RewardedAd::LoadAd(const AdRequest&) { loadSlot(slot_, "RewardedAd", OnAdLoaded, OnAdFailedToLoad); }
bool RewardedAd::IsLoaded() const { return !slot_->destroyed && slot_->state == SlotState::Loaded; }
const std::string& RewardedAd::adUnitId() const { return slot_->adUnitId; }
void RewardedAd::Destroy() { destroySlot(slot_); }

void RewardedAd::Show() {
    auto& service = AdService::Get();
    auto slot = slot_;
    if (!IsLoaded()) {
        // The refusal is queued as well, so OnAdFailedToShow runs on the service thread after Show
        // has gone on.
        service.After(0, slot.get(), [slot, onFailed = OnAdFailedToShow] {
            if (!slot->destroyed && onFailed) onFailed({2, "The rewarded ad is not ready"});
        });
        return;
    }
    slot->state = SlotState::Shown;
    // Queued before the advert is presented, and so ahead of the jobs its onEnd will queue.
    service.After(0, slot.get(), [slot, onOpening = OnAdOpening] {
        if (!slot->destroyed && onOpening) onOpening();
    });
    ScreenAd ad = screenAd(slot, ScreenAd::Kind::Video, "rewarded " + slot->adUnitId);
    ad.rewarded = true;
    ad.onEnd = [slot, onReward = OnUserEarnedReward, onClosed = OnAdClosed](AdOutcome outcome) {
        // Reward and closing share one job, which fixes their order: a finished video grants 10
        // coins and then closes, while another outcome only closes.
        AdService::Get().After(0, slot.get(), [slot, onReward, onClosed, outcome] {
            if (slot->destroyed) return;
            if (outcome == AdOutcome::Finished && onReward) onReward(Reward{kRewardType, kRewardAmount});
            if (onClosed) onClosed();
        });
    };
    service.presenter().Present(std::move(ad));
}

}  // namespace kits::ads
