#pragma once
// The map screen's heads-up display, on the object tagged "MapUIRoot": counters, the main menu
// and the map's panels, whether the map or a catch encounter is showing, the short fading
// reward notices other parts ask for, the back key, the way to the cat park and the rewarded
// video for coins.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/math/types.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "game/core/records/records.h"
#include "game/hud/hud_config.h"
#include "game/core/toggle_scripte.h"
#include "game/map/map_hud.h"
#include "engine/sched/coroutine.h"
#include "kits/mapkit/orbit_camera.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class DeviceLocationSource;

class UIMapController : public MapHud {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;

    // --- screens ---
    engine::Ref<engine::GameObject> mainPanel, CatchPanel, CatchScene;
    // --- main menu ---
    engine::Ref<engine::GameObject> mainButton, mainButtonPanel;
    engine::Ref<engine::Transform> pokemon, pokemondex, Shop, Items, close;
    // --- panels ---
    engine::Ref<engine::GameObject> Panel_Setting, Panel_NoGPS, Panel_Warning, GuidePanel;
    engine::Ref<engine::Transform> shopPanel, itemPanel, AddClosePanel;
    // --- pop-ups ---
    engine::Ref<engine::GameObject> nomoreCloseCandy, nomorePokemonBall, HpIsFull;
    // --- collection list ---
    engine::Ref<engine::Grid> myPokemonGrid;
    engine::Ref<engine::ScrollView> myPokemonScrollView;
    engine::Ref<engine::Transform> pokemonIcon;
    // The candy stock shown over the collection's feed buttons.
    engine::Ref<engine::Label> collectionCandyLabel;
    // --- counters ---
    engine::Ref<engine::Label> CoinNumberLabel, coinShopLabel, MagicBootsNumberLabel, LureNumberLabel;
    // --- reward notices (each object carries a widget whose alpha fades) ---
    engine::Ref<engine::GameObject> addxpUI, addItemUI, addItemCandyUI, addCoinObj, tryLaterObj, CoinAdsRes;
    engine::Ref<engine::Label> xplabel, addItemLabel, addItemCandyLabel, addCoinLabel, coinLabel, alertLabel,
        CoinAdsNumber;
    // --- guide and switches ---
    std::vector<engine::Ref<engine::GameObject>> GuidePoints;
    engine::Ref<ToggleScripte> soundToggle, musicToggle;
    // --- sounds ---
    Clip BGM, actionButtonEFX, ConfrimButtonEFX, CancleButtonEfX, SpawnPlayer, BuyProps;
    std::string privacyPolicyUrl = hud_config::PrivacyPolicyUrl;
    // Under the privacy button, hidden until no browser answered: the address itself.
    engine::Ref<engine::Label> privacyAddressLabel;

    // --- items, magic boots and the lure (their operations live in items_operations.cpp) ---
    engine::Ref<engine::Grid> useCandyGrid;
    engine::Ref<engine::Transform> useCandyPokemonIcon;
    engine::Ref<engine::Label> useCandyCountLabel, MagicBootsNameLabel, MagicBootsTimeLabel;
    engine::Ref<mapkit::OrbitCamera> CameraSet;
    engine::Ref<DeviceLocationSource> locationManager;
    engine::Ref<engine::Transform> Player;
    // Object templates by resource path; the lure's animals are the street map's `Animals`.
    std::string LureEffect, SpawnEffect;
    float LureEffectScale = 1;
    engine::Ref<engine::GameObject> LureLabel, LureLabel2;
    int MagicBootsTime = 0;
    engine::Ref<engine::GameObject> LureObj;

    // --- run-time state (the map state, IsCatch and playercontrol are the MapHud's) ---
    engine::Ref<engine::GameObject> CatchAnimal;
    float UIMoveSpeed = 5;
    engine::Vector3 pokemonButtonPos, pokemondexButtonPos, ShopButtonPos, ItemsButtonPos;
    engine::Vector3 shopPanelPos, itemPanelPos, AddClosePos;
    int GuideIndex = 0;

    // Seconds from a notice's call to its fade-in (by notice), the fade, and the hold before the
    // fade-out.
    static constexpr float kNoticeDelay = 1, kAlertDelay = 0.5f, kFadeSeconds = 1, kHoldSeconds = 1.5f;
    static constexpr float kCoinNoticeSeconds = 3;
    static constexpr float kPanelSlideSeconds = 0.3f;
    static constexpr int kRewardedVideoCoins = 10, kRewardBoxCoins = 20;
    static constexpr const char* kSpawnEffectPath = "Props/SpawnEffect";
    static constexpr const char* kNoBrowserNotice = "No web browser found to open the privacy policy.";

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    // --- called by other parts ---
    void EnterCatch(engine::GameObject* animal) override;
    void ExitCatch(bool IsCatchAnimal) override;
    void showTryLater(const std::string& content) override;
    void addPokemonBallItem(const std::string& addcount) override;
    void addItemCloseCandy(const std::string& addcount) override;
    void addCoinItem(const std::string& addCoin);
    void addXPAnimation();
    void VideoRewardEnd() override;
    void showNoMorePokemonBall() override;
    void showNoMoreCloseCandy() override;
    void showItsFull() override;
    void ShowAddCoin(int n);
    void HideAddCoin();
    void InitData();
    // The candy counters follow the profile's stock (a collection entry spent one).
    void updateCandyCount();

    // --- bound to buttons ---
    void mainButtonClick();
    void closeButtonClick();
    void pokemonButtonClick();
    void ShopButtonClick();
    void ShopCloseButtonClick();
    void BuyButtonClick();
    void showSettingPanel();
    void closeSettingPanel();
    // The settings' "Dress up": the preview stage, whose way back leads here.
    void DressUpButtonClick();
    void toggleSoundButton();
    void toggleMusicButton();
    void ClosePanelWarning();
    void CloseNoGps();
    void closeNoMorePokemonBall();
    void closeNoMoreCloseCandy();
    void closeItsFull();
    void ClickGuide();
    void ShowGuide();
    void GotoCatPark();
    void ShowRewardedAd();
    // Opens the privacy policy; when no browser answers, the notice says so and the settings
    // panel shows the address, to be read or typed elsewhere.
    void OpenPrivacy();

    // --- items (game/hud/items_operations.cpp) ---
    void itemsButtonClick();
    void itemsCloseButtonClick();
    void openUseCandyPanel();
    void closeUseCandyPanel();
    void UseMagicBoots();
    void SetMagicTime();
    void StopMagicBoots();
    void UseLure();
    // A horizontal offset between min and max on each axis, in one of the four quadrants.
    static engine::Vector2 SetRange(float minNumber, float maxNumber);
    void ShowSpawnEffect();
    engine::Coroutine DelayShow();
    engine::Coroutine ShowAnimals(engine::Vector3 point, engine::Ref<engine::GameObject> effect);
    // The boots' label for `secondsLeft` (0 .. 599): "0" minutes ":" seconds, two digits.
    static std::string MagicBootsTimeText(int secondsLeft);

    // --- shared with the item operations ---
    // Folds the main menu without a sound.
    void CollapseMenu();
    // Slides `panel` in to `at` (the column's centre unless given).
    void OpenPanel(engine::Transform* panel, engine::Vector3 at = {});
    // Where `card` opens: below the top bar (which moves with the safe area and a banner) when
    // it fits there, else over the whole bar; never across the bar's edge.
    engine::Vector3 underTopBar(const engine::Transform* card) const;
    void ClosePanel(engine::Transform* panel, engine::Vector3 restPosition);
    // Hides `panel`, through the ad manager's panel advert when there is one.
    void closePanelActive(engine::GameObject* panel);
    bool menuExpanded() const;

    void VisitFields(engine::FieldVisitor& v) const override;

private:
    // The notices' shared timeline: fade in `delay` s after the call, out 1.5 s after that.
    void playNotice(const engine::Ref<engine::GameObject>& notice, float delay);
    void playEfx(const Clip& clip) const;
    void playBgm() const;
    GDEUserData* user();
    void setCounters();
    void endBootsOfAnEarlierVisit();
    void showXP();
    void resetXP();
    engine::Subscription candyCount_;
};

}  // namespace game
