#include "game/boot/bootstrap_async_load.h"

#include "engine/app/runtime.h"
#include "engine/core/fields.h"
#include "engine/time/time.h"
#include "game/ads/mobile_ads_manager.h"
#include "kits/mapkit/map_source.h"

#include <algorithm>

namespace game {
namespace {
bool MapBeingIndexed() {
    const auto& reading = mapkit::MapReading();
    return reading.fraction() < 1 && !reading.text().empty();
}
}  // namespace

float BootstrapAsyncLoad::Approach(float from, float to, float amount) {
    // Clamping to the target makes the bar land on it exactly: 0.95 towards 1 by 0.1 gives 1, not
    // 1.05.
    if (from < to) return std::min(to, from + amount);
    return std::max(to, from - amount);
}

void BootstrapAsyncLoad::Start() {
    if (!_sceneToLoad.empty()) StartCoroutine(LoadAsynchronously());
}

engine::Coroutine BootstrapAsyncLoad::LoadAsynchronously() {
    if (progressbar) progressbar->fillAmount = 0;
    _asyncOperation = engine::SceneManager::LoadSceneAsync(_sceneToLoad);
    _asyncOperation->allowSceneActivation = false;
    while (_asyncOperation->progress < 0.9f) {
        _fillTarget = _asyncOperation->progress;
        co_await engine::NextFrame{};
    }
    _fillTarget = 1;
    // Exactly equal: the bar reaches the target through Approach, which lands on it.
    while (progressbar && progressbar->fillAmount != _fillTarget) co_await engine::NextFrame{};
    // The first reading of a large extract takes minutes: the screen shows how far it is (the
    // map reading note) and lets the map in once it is done. Under the manual clock the
    // worker's pace would change what a script sees, so scripts are not held.
    while (!engine::Runtime::manualClock() && MapBeingIndexed()) co_await engine::NextFrame{};
    _asyncOperation->allowSceneActivation = true;
}

void BootstrapAsyncLoad::Update() {
    if (!progressbar) return;
    // At speed 2 an empty bar needs at least half a second to fill, however fast the load is.
    progressbar->fillAmount = Approach(progressbar->fillAmount, _fillTarget, engine::Time::deltaTime() * ProgressBarSpeed);
    MobileAdsManager* ads = MobileAdsManager::Instance.get();
    if (progressbar->fillAmount >= 0.2f && !IsShowAds && ads && ads->IsInterstitialReady()) {
        // Set before the call so that later frames do not ask for a second advert.
        IsShowAds = true;
        ads->ShowInterstitialAds("");
    }
}

void BootstrapAsyncLoad::VisitFields(engine::FieldVisitor& v) const {
    v.Show("fill", progressbar ? progressbar->fillAmount : 0.0f);
    v.Field("_fillTarget", _fillTarget);
    v.Field("IsShowAds", IsShowAds);
}

}  // namespace game
