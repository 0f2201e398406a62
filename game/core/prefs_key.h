#pragma once
// Layout values several screens share, measured at start-up, and the pointer-over-UI tests.
#include "engine/math/types.h"

namespace game {

class PrefsKey {
public:
    static inline bool IsShowNetMore = false;
    static inline bool IsShowWarning = false;
    static inline engine::Rect SafeArea{0, 0, 480, 800};
    static inline float BannerHeight = 50;
    static inline float MoreCloseTime = 0;

    // The pointer is over a widget of the UI toolkit.
    static bool IsMouseOverUI();
    // The pointer is over an element of the canvas UI, or an overlay closed less than half a
    // second of game time ago (its closing tap must not reach the map).
    static bool IsMouseOverCanvas();
    // Back to the values before the splash measured the screen (tests, restarts).
    static void Reset() {
        IsShowNetMore = IsShowWarning = false;
        SafeArea = {0, 0, 480, 800};
        BannerHeight = 50;
        MoreCloseTime = 0;
    }
};

}  // namespace game
