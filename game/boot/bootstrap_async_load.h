#pragma once
// Fills the loading bar while the map scene loads behind it, maybe shows an interstitial on
// the way, and lets the map scene in once the bar is full.
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/sprite.h"

#include <memory>
#include <string>

namespace game {

class BootstrapAsyncLoad : public engine::Component {
public:
    engine::Ref<engine::ImageWidget> progressbar;
    float ProgressBarSpeed = 2;
    std::shared_ptr<engine::AsyncOperation> _asyncOperation;
    static inline std::string _sceneToLoad = "MapScene";
    float _fillTarget = 0;
    bool IsShowAds = false;

    static float Approach(float from, float to, float amount);
    void Start() override;
    void Update() override;
    engine::Coroutine LoadAsynchronously();
    float fillTarget() const { return _fillTarget; }
    void VisitFields(engine::FieldVisitor& v) const override;
};

}  // namespace game
