#pragma once
// Process-wide values several screens share: layout measured at start-up, start-up flags and
// the stored preference keys.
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

class CommonData {
public:
    static inline bool IsFollowState = false;
    static inline int CurrentNest = -1;
    static inline bool IsSelectNest = false;
    static inline int CurrentScene = 2;
    static inline int MainScene = 1;
    static inline int MapScene = 2;
    static inline int FightScene = 3;
    static inline int CatchScene = 1;
    static inline bool CanShowAds = false;
    static inline bool FirstAdLoad = true;
    static inline bool FirstLoad = true;
    static inline int CurrentMoreIndex = -1;

    static int GetMoreAppIndex();
    static void SetMoreAppIndex(int index);
};

// The stored preference keys of the game.
struct PrefKeys {
    static constexpr const char* IsFirstCatch = "IsFirstCatch";
    static constexpr const char* GuideState = "GuideState";
    static constexpr const char* InDoorPointShow = "InDoorPointShow";
    static constexpr const char* MoreAppIndex = "MoreAppIndex";
};

}  // namespace game
