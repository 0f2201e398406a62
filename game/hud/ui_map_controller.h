#pragma once
// The map screen's heads-up display, on the object tagged "MapUIRoot": counters, the main menu
// and the map's panels, whether the map or a catch encounter is showing, the short fading
// reward notices other parts ask for, the back key, the way to the cat park and the rewarded
// video for coins.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/label.h"
#include "game/core/records/records.h"
#include "game/map/map_hud.h"

#include <optional>
#include <string>

namespace game {

class UIMapController : public MapHud {
public:
    // --- screens ---
    engine::Ref<engine::GameObject> mainPanel, CatchPanel, CatchScene;
    // --- pop-ups ---
    engine::Ref<engine::GameObject> nomoreCloseCandy, nomorePokemonBall, HpIsFull;
    // --- counters ---
    engine::Ref<engine::Label> CoinNumberLabel, coinShopLabel, MagicBootsNumberLabel, LureNumberLabel;
    // --- reward notices (each object carries a widget whose alpha fades) ---
    engine::Ref<engine::GameObject> addxpUI, addItemUI, addItemCandyUI, addCoinObj, tryLaterObj, CoinAdsRes;
    engine::Ref<engine::Label> xplabel, addItemLabel, addItemCandyLabel, addCoinLabel, coinLabel, alertLabel,
        CoinAdsNumber;
    // --- run-time state (the map state, IsCatch and playercontrol are the MapHud's) ---
    engine::Ref<engine::GameObject> CatchAnimal;
    std::optional<GDEUserData> mUser;
    float UIMoveSpeed = 5;

    // Seconds from a notice's call to its fade-in (by notice), the fade, and the hold before the
    // fade-out.
    static constexpr float kNoticeDelay = 1, kAlertDelay = 0.5f, kFadeSeconds = 1, kHoldSeconds = 1.5f;
    static constexpr float kCoinNoticeSeconds = 3;

    // --- called by other parts ---
    void EnterCatch(engine::GameObject* animal) override;
    void ExitCatch(bool IsCatchAnimal) override;
    void showTryLater(const std::string& content) override;
    void addPokemonBallItem(const std::string& addcount) override;
    void addItemCloseCandy(const std::string& addcount) override;
    void addCoinItem(const std::string& addCoin);
    void VideoRewardEnd() override;
    void showNoMorePokemonBall() override;
    void showNoMoreCloseCandy();
    void showItsFull();
    void ShowAddCoin(int n);
    void HideAddCoin();

    void DumpFields(engine::FieldWriter& w) const override;

private:
    // The notices' shared timeline: fade in `delay` s after the call, out 1.5 s after that.
    void playNotice(const engine::Ref<engine::GameObject>& notice, float delay);
};

}  // namespace game
