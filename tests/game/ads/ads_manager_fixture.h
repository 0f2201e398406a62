#pragma once
// A data folder and a booted engine with the advert service installed, a scene holding the ad
// manager, and helpers that arrange what is loaded and what the next random draw gives.
#include "engine/random/random.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/mobile_ads_manager.h"
#include "kits/ads/ad_service.h"
#include "support/game_data_fixture.h"

namespace testing_support {

struct AdsServiceInstalled {
    explicit AdsServiceInstalled(kits::ads::AdFill fill) {
        kits::ads::InstallAdService();
        kits::ads::AdService::SetStartFill(fill);
        for (const char* name : {"AdsHome", "AdsNext"})
            if (!engine::SceneManager::HasScene(name)) engine::SceneManager::RegisterScene(name, [](engine::Scene&) {});
        if (!engine::SceneManager::HasScene("AdsWithManager"))
            engine::SceneManager::RegisterScene("AdsWithManager", [](engine::Scene&) {
                engine::GameObject::Create("Ads")->AddComponent<game::MobileAdsManager>();
            });
    }
    ~AdsServiceInstalled() { kits::ads::AdService::SetStartFill(kits::ads::AdFill::Ok); }
};

class AdsManagerFixture : private AdsServiceInstalled {
public:
    static constexpr double kStartUp = kits::ads::AdService::kStartSeconds;
    static constexpr double kLoad = kits::ads::AdService::kLoadSeconds;

    explicit AdsManagerFixture(kits::ads::AdFill fill = kits::ads::AdFill::Ok) : AdsServiceInstalled(fill) {
        engine::SceneManager::LoadScene("AdsWithManager");
        step();
    }
    game::MobileAdsManager& m() { return *game::MobileAdsManager::Instance; }
    GameDataFixture& data() { return data_; }
    void step(int frames = 1) { data_.scene().step(frames); }
    void stepSeconds(double s) { data_.scene().stepSeconds(s); }
    bool stepUntil(const std::function<bool()>& done, int frames = 600) { return data_.scene().stepUntil(done, frames); }
    std::string activeScene() { return data_.scene().activeScene(); }
    kits::ads::AdService& service() { return kits::ads::AdService::Get(); }
    kits::ads::AdPresenter& presenter() { return service().presenter(); }
    // Waits for the close button (or skip button) of the advert on top and presses it.
    bool closeTopAdvert(bool skip = false) {
        bool ok = stepUntil([&] { return skip ? presenter().skipAvailable(service().Now()) : presenter().closeAvailable(service().Now()); });
        return ok && (skip ? presenter().Skip(service().Now()) : presenter().Close(service().Now()));
    }
    // Makes the next Random::Range(0, 3) give 0 (or not), drawing away what does not fit.
    static void arrangeDraw(bool zero) {
        for (;;) {
            auto state = engine::Random::GetState();
            if ((engine::Random::Range(0, 3) == 0) == zero) {
                engine::Random::SetState(state);
                return;
            }
        }
    }
    // Index of the first log line since `from` holding `text`, or -1.
    static long logIndex(const std::string& text, size_t from = 0) {
        auto entries = engine::Log::Entries();
        for (size_t i = from; i < entries.size(); ++i)
            if (entries[i].text.find(text) != std::string::npos) return static_cast<long>(i);
        return -1;
    }
    static int logCount(const std::string& text) {
        int n = 0;
        for (auto& e : engine::Log::Entries()) n += e.text == text;
        return n;
    }

private:
    GameDataFixture data_;
};

}  // namespace testing_support
