#pragma once
// A booted engine on the manual clock with the advert service installed, and helpers to watch
// where and when the service's answers arrive.
#include "engine/host/application.h"
#include "engine/time/time.h"
#include "kits/ads/ad_service.h"
#include "support/scene_fixture.h"

#include <atomic>
#include <memory>
#include <thread>

namespace testing_support {

class AdsFixture {
public:
    explicit AdsFixture(kits::ads::AdFill fill = kits::ads::AdFill::Ok) {
        kits::ads::InstallAdService();
        kits::ads::AdService::SetStartFill(fill);
        scene_ = std::make_unique<SceneFixture>();
        kits::ads::AdService::SetStartFill(kits::ads::AdFill::Ok);
    }
    SceneFixture& scene() { return *scene_; }
    void step(int frames = 1) { scene_->step(frames); }
    void stepSeconds(double s) { scene_->stepSeconds(s); }
    kits::ads::AdService& service() { return kits::ads::AdService::Get(); }
    kits::ads::AdPresenter& presenter() { return service().presenter(); }
    int64_t now() { return service().Now(); }

private:
    std::unique_ptr<SceneFixture> scene_;
};

// Counts calls and remembers whether any came on the main thread and at which frame the last came.
struct CallWatch {
    std::atomic<int> calls{0};
    std::atomic<bool> onMainThread{false};
    std::atomic<long> frame{-1};
    std::thread::id main = std::this_thread::get_id();
    void hit() {
        if (std::this_thread::get_id() == main) onMainThread = true;
        frame = engine::Time::frameCount();
        ++calls;
    }
    std::function<void()> fn() {
        return [this] { hit(); };
    }
};

}  // namespace testing_support
