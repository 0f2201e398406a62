#pragma once
// Process-wide state the scenes share: where the player is in the game (scene numbers, the nest
// they follow) and the start-up flags; the "more apps" index is stored.
namespace game {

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
    // Back to the values a run starts with.
    static void Reset() {
        IsFollowState = false;
        CurrentNest = -1;
        IsSelectNest = false;
        CurrentScene = 2;
        MainScene = 1;
        MapScene = 2;
        FightScene = 3;
        CatchScene = 1;
        CanShowAds = false;
        FirstAdLoad = true;
        FirstLoad = true;
        CurrentMoreIndex = -1;
    }
};

}  // namespace game
