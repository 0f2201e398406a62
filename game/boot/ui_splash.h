#pragma once
// The first scene: asks for the two permissions (fire-and-forget), measures the screen for the
// interface and the advert banner, and loads the loading scene.
#include "engine/core/engine.h"

namespace game {

class UISplash : public engine::Component {
public:
    void Awake() override;
    void Start() override;
    // The screen measurements of the splash (safe area on creation, banner height at start),
    // also for a run started in another scene.
    static void MeasureScreen();
    // Banner height in units of a 480-unit-wide layout, for a screen of w × h pixels at dpi.
    static float BannerHeightFor(float dpi, float w, float h);
};

}  // namespace game
