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
    AdFill fill;
    if (!ParseAdFill(value, fill)) return engine::Result<>::Fail("--ads takes ok, fail or none (got '" + value + "')");
    AdService::SetStartFill(fill);
    return {};
}

void DumpAds(std::ostream& out) {
    auto& service = AdService::Get();
    auto& presenter = service.presenter();
    const int64_t now = service.Now();
    out << "ads fill=" << AdFillName(service.fill()) << " network=" << (service.mobileAdsStarted ? "started" : "off")
        << " video=" << (VideoAds::isInitialized() ? "started" : "off") << "\n";
    for (auto& b : presenter.banners())
        out << "banner " << positionName(b->position) << " unit=" << b->adUnitId
            << " height=" << engine::FormatFloat(b->heightPixels) << " loaded=" << (b->loaded ? "true" : "false")
            << " visible=" << (b->visible() ? "true" : "false") << " card=" << b->creative.id << "\n";
    for (auto& ad : presenter.stack()) {
        out << "screen " << ad.label << " card=" << ad.creative.id;
        if (ad.kind == ScreenAd::Kind::Video)
            out << " rewarded=" << (ad.rewarded ? "true" : "false");
        out << "\n";
    }
    if (const ScreenAd* top = presenter.top()) {
        if (top->kind == ScreenAd::Kind::Video)
            out << "top progress=" << engine::FormatFloat(presenter.videoProgress(now))
                << " skip=" << (presenter.skipAvailable(now) ? "true" : "false") << "\n";
        else
            out << "top close=" << (presenter.closeAvailable(now) ? "true" : "false") << "\n";
    }
    for (auto& [name, p] : service.video().placements)
        out << "placement " << name << " ready=" << (p->ready ? "true" : "false") << "\n";
}

void RegisterAdsKit() {
    static bool done = false;
    if (done) return;
    done = true;
    InstallAdService();
    engine::ScriptDriver::RegisterCommand(
        "ads", "ads ok|fail|none|close|skip",
        [](const engine::Args& a) -> engine::StepResult {
            AdFill fill;
            if (a.size() == 1 && ParseAdFill(a[0], fill)) return std::make_unique<SetFillStep>(fill);
            if (a.size() == 1 && (a[0] == "close" || a[0] == "skip")) return std::make_unique<PressAdButton>(a[0] == "skip");
            return engine::Result<>::Fail(
                "ads takes ok, fail or none (how loads answer), close or skip (the advert's buttons)");
        });
    engine::ScriptDriver::RegisterDump("ads", [](std::ostream& out) { DumpAds(out); });
}

}  // namespace kits::ads
