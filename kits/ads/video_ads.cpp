/*
 * Takes video placements through a cycle of asked for, ready, shown and asked for again, with the
 * waits kept as jobs on the service thread. Starting builds the placements and schedules their
 * first fills. A show uses up the ready video and hands it to the presenter, whose end callback
 * sends the result back and asks for the next fill. Both threads meet in the atomic flags of the
 * placements, while results cross to the main thread before the caller hears of them.
 */
#include "kits/ads/video_ads.h"

#include "engine/log/log.h"
#include "engine/text/enum_name.h"
#include "kits/ads/ad_service.h"

#include <cctype>

namespace kits::ads {
namespace {
// Held apart from the state of a run, so an identifier set here outlasts a restart of the service.
std::string& configuredGameId() {
    static std::string id = "3985124";
    return id;
}

bool validGameId(const std::string& id) {
    // The loop alone would accept an empty text.
    if (id.empty()) return false;
    // isdigit is undefined for negative values, which a plain char may hold, hence the cast.
    for (char c : id)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Asks for a video for `p` (from either thread); its jobs are keyed by `filling`, so a new
// fill mode can drop them without touching the results of shows.
void requestFill(VideoPlacement* p, double wait) {
    auto& service = AdService::Get();
    p->filling = true;
    // The mode is taken when the fill is asked for, not when it answers, so a later change reaches
    // a pending job only by cancelling it.
    switch (service.fill()) {
        case AdFill::Ok:
            service.After(wait, &p->filling, [p] {
                // Ready goes first: the other way round, the placement would for a moment look
                // neither filled nor asked for.
                p->ready = true;
                p->filling = false;
            });
            break;
        case AdFill::Fail:
            service.After(wait, &p->filling, [p] {
                engine::Log::Warningf("Video adverts: no fill for placement '{}'; asking again in {} s", p->id,
                                      AdService::kVideoRetrySeconds);
                // Reads the mode again: a fill asked for at 0 s with a wait of 1 s fails at 1 s,
                // and the next answer is due at 31 s. `filling` stays set throughout.
                requestFill(p, AdService::kVideoRetrySeconds);
            });
            break;
        case AdFill::None: break;  // never answers
    }
}

// Makes two hops, a job on the service thread and then the main thread's next frame, so the
// callback does not run inside the call that caused it. Without a callback nothing is queued.
void deliver(std::function<void(ShowResult)> callback, ShowResult result, const void* owner) {
    if (!callback) return;
    auto& service = AdService::Get();
    service.After(0, owner, [callback = std::move(callback), result] {
        AdService::Get().ToMain([callback, result] { callback(result); });
    });
}
}  // namespace

const char* ShowResultName(ShowResult result) {
    static constexpr std::array kNames{"Failed", "Skipped", "Finished"};
    return engine::EnumName(result, kNames);
}

const std::string& VideoAds::gameId() { return configuredGameId(); }
void VideoAds::SetGameId(std::string id) { configuredGameId() = std::move(id); }

const std::vector<VideoPlacementConfig>& VideoAds::placements() {
    static const std::vector<VideoPlacementConfig> list = {{"videoMiravel", false}, {"rewardedVideoMiravel", true}};
    return list;
}

// True as soon as Initialize accepts the identifier, before the start job has run and before a
// video can be ready.
bool VideoAds::isInitialized() { return AdService::Get().video().started; }

void VideoAds::Initialize(const std::string& id, bool) {
    auto& service = AdService::Get();
    auto& state = service.video();
    // A repeated call in the same run changes nothing. A rejected identifier leaves `started`
    // false, so a later call can still succeed.
    if (state.started) return;
    if (!validGameId(id)) {
        engine::Log::Errorf("Video adverts: '{}' is not a game identifier (digits); the service stays off", id);
        return;
    }
    state.started = true;
    state.gameId = id;
    // The map is filled before the job below is scheduled, because that job walks it on the
    // service thread.
    for (auto& config : placements()) {
        auto p = std::make_unique<VideoPlacement>();
        p->id = config.id;
        p->rewarded = config.rewarded;
        state.placements.emplace(config.id, std::move(p));
    }
    // The placement objects live as long as this run's state; the service thread is stopped
    // before the state goes.
    VideoServiceState* s = &state;
    service.After(AdService::kStartSeconds, s, [s] {
        s->initialized = true;
        for (auto& [name, p] : s->placements) requestFill(p.get(), AdService::kVideoFillSeconds);
    });
}

bool VideoAds::IsReady(const std::string& placementId) {
    auto& state = AdService::Get().video();
    auto it = state.placements.find(placementId);
    return it != state.placements.end() && it->second->ready;
}

void VideoAds::Show(const std::string& placementId) { Show(placementId, {}); }

void VideoAds::Show(const std::string& placementId, ShowOptions options) {
    auto& service = AdService::Get();
    auto& state = service.video();
    auto it = state.placements.find(placementId);
    if (it == state.placements.end() || !it->second->ready) {
        engine::Log::Warningf("Video adverts: placement '{}' is not ready", placementId);
        deliver(std::move(options.resultCallback), ShowResult::Failed, &state);
        return;
    }
    VideoPlacement* p = it->second.get();
    // Cleared before the video is presented, so one fill is shown only once.
    p->ready = false;
    ScreenAd ad;
    ad.kind = ScreenAd::Kind::Video;
    ad.owner = p;
    ad.label = "video " + placementId;
    ad.creative = service.NextCreative();
    ad.rewarded = p->rewarded;
    ad.shownAt = service.Now();
    ad.onEnd = [p, callback = std::move(options.resultCallback)](AdOutcome outcome) {
        // An outcome other than Finished is reported as Skipped; Failed is kept for shows that
        // could not start.
        deliver(callback, outcome == AdOutcome::Finished ? ShowResult::Finished : ShowResult::Skipped, p);
        AdService::Get().After(0, &p->filling, [p] { requestFill(p, AdService::kVideoFillSeconds); });
    };
    service.presenter().Present(std::move(ad));
}

void VideoAds::RequestMissingFills() {
    auto& service = AdService::Get();
    auto& state = service.video();
    // Until the start job has run no fill has been asked for, and that job will read the current
    // mode itself.
    if (!state.initialized) return;
    for (auto& [name, p] : state.placements) {
        if (p->ready) continue;
        // Without the cancel, a retry up to 30 s away would stay queued beside the new request and
        // the placement would be asked for twice.
        service.Cancel(&p->filling);
        requestFill(p.get(), AdService::kVideoFillSeconds);
    }
}

}  // namespace kits::ads
