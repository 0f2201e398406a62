/*
 * Lets scripts and the runner steer the advert service and print its state. Registration installs
 * the service, then adds a command that turns one word into a script step: a fill word becomes a
 * step that finishes at once, a button word a step that tries again until the press succeeds or
 * the step fails. The dump changes nothing; it reads the service, its presenter and the video
 * placements.
 */
#include "engine/script/field_writer.h"
#include "engine/script/script_driver.h"
#include "engine/text/enum_name.h"
#include "kits/ads/ad_service.h"
#include "kits/ads/ads_kit.h"
#include "kits/ads/video_ads.h"

#include <fmt/format.h>

#include <ostream>

namespace kits::ads {
namespace {
using engine::ScriptRun;
using engine::ScriptStep;
using Status = ScriptStep::Status;

constexpr double kButtonTimeoutSeconds = 10;

// Presses the close or skip button of the advert on top once it shows, as a player would.
class PressAdButton : public ScriptStep {
public:
    explicit PressAdButton(bool skip) : skip_(skip) {}
    // The advert has to be on top already: a missing one, or one of another kind, fails the step
    // at once. Only a press that is refused is tried again.
    Status Step(ScriptRun& run) override {
        auto& service = AdService::Get();
        auto& presenter = service.presenter();
        const ScreenAd* top = presenter.top();
        const auto wanted = skip_ ? ScreenAd::Kind::Video : ScreenAd::Kind::Interstitial;
        if (!top || top->kind != wanted || (skip_ && !top->skippable)) {
            run.fail(fmt::format("ads {}: no {} on screen", skip_ ? "skip" : "close",
                                 skip_ ? "skippable video" : "interstitial"));
            return Status::Fail;
        }
        const int64_t now = service.Now();
        if (skip_ ? presenter.Skip(now) : presenter.Close(now)) return Status::Done;
        // Counts steps, not clock time: at one step per frame and 60 frames a second, 10 * 60 =
        // 600 refused presses wait and the 601st fails.
        if (++frames_ > kButtonTimeoutSeconds * 60) {
            run.fail(fmt::format("ads {}: the button did not show within {} s", skip_ ? "skip" : "close",
                                 kButtonTimeoutSeconds));
            return Status::Fail;
        }
        return Status::Wait;
    }

private:
    bool skip_;
    long frames_ = 0;
};

class SetFillStep : public ScriptStep {
public:
    explicit SetFillStep(AdFill fill) : fill_(fill) {}
    Status Step(ScriptRun&) override {
        // Only the mode changes here; loads asked for under it answer later, so a script has to
        // wait before it can count on an advert.
        AdService::Get().SetFill(fill_);
        return Status::Done;
    }

private:
    AdFill fill_;
};

const char* positionName(AdPosition p) {
    static constexpr std::array kNames{"top", "bottom"};
    return engine::EnumName(p, kNames);
}
}  // namespace

engine::Result<> ConfigureAdFill(const std::string& value) {
    // Read only after a successful parse; a bad value leaves the start fill as it was.
    AdFill fill;
    if (!ParseAdFill(value, fill)) return engine::Result<>::Fail("--ads takes ok, fail or none (got '" + value + "')");
    AdService::SetStartFill(fill);
    return {};
}

void DumpAds(std::ostream& out) {
    auto& service = AdService::Get();
    auto& presenter = service.presenter();
    // Read once, so the progress and button values below belong to the same moment.
    const int64_t now = service.Now();
    engine::FieldWriter w;
    w.Word("ads");
    w.Field("fill", AdFillName(service.fill()));
    w.Field("network", service.mobileAdsStarted ? "started" : "off");
    w.Field("video", VideoAds::isInitialized() ? "started" : "off");
    w.EndLine(out);
    for (auto& b : presenter.banners()) {
        w.Word("banner");
        w.Word(positionName(b->position));
        w.Field("unit", b->adUnitId);
        w.Field("height", b->heightPixels);
        w.Field("loaded", b->loaded.load());
        w.Field("visible", b->visible());
        w.Field("card", b->creative.id);
        w.EndLine(out);
    }
    for (auto& ad : presenter.stack()) {
        w.Word("screen");
        w.Word(ad.label);
        w.Field("card", ad.creative.id);
        if (ad.kind == ScreenAd::Kind::Video) w.Field("rewarded", ad.rewarded);
        w.EndLine(out);
    }
    if (const ScreenAd* top = presenter.top()) {
        w.Word("top");
        if (top->kind == ScreenAd::Kind::Video) {
            w.Field("progress", presenter.videoProgress(now));
            w.Field("skip", presenter.skipAvailable(now));
        } else {
            w.Field("close", presenter.closeAvailable(now));
        }
        w.EndLine(out);
    }
    // The map is sorted by name, so rewardedVideoMiravel comes before videoMiravel. Until the
    // video service is started it is empty and adds no lines.
    for (auto& [name, p] : service.video().placements) {
        w.Word("placement");
        w.Word(name);
        w.Field("ready", p->ready.load());
        w.EndLine(out);
    }
}

void RegisterAdsKit() {
    // InstallAdService can be repeated by itself; the flag keeps the command and the dump from
    // being registered again.
    static bool done = false;
    if (done) return;
    done = true;
    InstallAdService();
    engine::ScriptDriver::RegisterCommand(
        "ads", "ads ok|fail|none|close|skip",
        [](const engine::Args& a) -> engine::StepResult {
            AdFill fill;
            // The size is tested before a[0] is read, so a bare `ads` falls through to the failure
            // below.
            if (a.size() == 1 && ParseAdFill(a[0], fill)) return std::make_unique<SetFillStep>(fill);
            if (a.size() == 1 && (a[0] == "close" || a[0] == "skip")) return std::make_unique<PressAdButton>(a[0] == "skip");
            return engine::Result<>::Fail(
                "ads takes ok, fail or none (how loads answer), close or skip (the advert's buttons)");
        });
    engine::ScriptDriver::RegisterDump("ads", [](std::ostream& out) { DumpAds(out); });
}

}  // namespace kits::ads
