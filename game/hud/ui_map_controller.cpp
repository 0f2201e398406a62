/*
 * Turns button presses and calls from the game into panel slides, label texts, sounds and scene
 * changes on the map screen. Start records where the menu buttons and panels rest, and later
 * tweens bring them back there. Coins, item counts and settings live in GameDataManager; the
 * labels hold copies that have to be rewritten after a change. Tween, advert and browser callbacks
 * can outlive the screen, so those that touch it hold a Ref and test it first. Sliding panels
 * close through ClosePanel, then closePanelActive, where the ad manager may take over the hiding.
 */
#include "game/hud/ui_map_controller.h"

#include "engine/core/fields.h"
#include "engine/host/application.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_tweens.h"
#include "game/ads/mobile_ads_manager.h"
#include "game/ambience/sound_manager.h"
#include "game/avatar/dress_stage.h"
#include "game/collection/collection_list.h"
#include "game/core/game_data_manager.h"
#include "game/core/prefs_key.h"
#include "game/core/widget_refs.h"
#include "kits/ads/video_ads.h"
#include "kits/mapkit/map_tiles.h"
#include "kits/touch/touch_input.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {
namespace {
using engine::Ease;
using engine::Tween;
using kits::ads::ShowResult;
using kits::ads::VideoAds;

constexpr const char* kParkScene = "InDoorScene";

engine::Vector3 positionOf(const engine::Ref<engine::Transform>& t) { return t ? t->position() : engine::Vector3{0, 0, 0}; }
// Stored settings count the other way round from a usual flag: 0 is ON, and 1 or any other value
// is OFF.
ToggleStates stateOf(int stored) { return stored == 0 ? ToggleStates::ON : ToggleStates::OFF; }
}  // namespace

// --- start-up and frame ---------------------------------------------------------------------------

void UIMapController::Start() {
    engine::Screen::setSleepTimeout(engine::SleepTimeout::NeverSleep);
    // Recorded before the first tween: a position read in mid-slide would become the place to
    // which the button or panel returns from then on.
    pokemonButtonPos = positionOf(pokemon);
    pokemondexButtonPos = positionOf(pokemondex);
    ShopButtonPos = positionOf(Shop);
    ItemsButtonPos = positionOf(Items);
    shopPanelPos = positionOf(shopPanel);
    itemPanelPos = positionOf(itemPanel);
    AddClosePos = positionOf(AddClosePanel);

    GameDataManager* data = GameDataManager::Instance();
    if (data && data->isLevelUp) {
        engine::Log::Infof("Up to level:{}", data->getUser().User_level.get());
        data->isLevelUp = false;
    }
    if (data) {
        if (soundToggle) soundToggle->ClickToggleButton(stateOf(data->getSoundState()));
        if (musicToggle) musicToggle->ClickToggleButton(stateOf(data->getMusicState()));
    }
    playBgm();
    if (data) data->IsUseLure = false;
    endBootsOfAnEarlierVisit();
    if (!PrefsKey::IsShowWarning) {
        PrefsKey::IsShowWarning = true;
        SetShown(Panel_Warning, true);
    }
    InitData();
    setCounters();

    ShowGuide();
    // Experience won before this map start (a capture, then a scene change) is still owed its notice.
    if (data && data->isAddedXP) addXPAnimation();
}

void UIMapController::endBootsOfAnEarlierVisit() {
    // The boots' countdown died with the scene that ran it; a mode nothing can end would keep the
    // device's positions away from the avatar for good. The next fix places the avatar again.
    GameDataManager* data = GameDataManager::Instance();
    if (!data || !data->IsUseMagicBoots) return;
    data->IsUseMagicBoots = false;
    kits::touch::TouchInput::SetTouchControlsEnabled(false);
    engine::Log::Info("Magic boots of an earlier visit ended");
}

void UIMapController::OnEnable() {
    // Enabling can happen again after a disable; the check keeps a single subscription, so one
    // candy change updates the labels once.
    if (!candyCount_.active())
        candyCount_ = UIPokemonInfoIconController::updateCandyCount().Subscribe(this, &UIMapController::updateCandyCount,
                                                                               "UIMapController.updateCandyCount");
}

void UIMapController::OnDisable() {
    candyCount_.Unsubscribe();
}

void UIMapController::updateCandyCount() {
    GDEUserData* u = user();
    if (!u) return;
    SetLabelText(collectionCandyLabel, CollectionList::CandyText(u->User_close_candy.get()));
    SetLabelText(useCandyCountLabel, fmt::to_string(u->User_close_candy.get()));
}

void UIMapController::Update() {
    // Escape quits from whatever state the screen is in: an open panel or a running encounter is
    // not closed first.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) engine::Application::Quit();
}

// Reaches tweens whose target is this component. Menu and panel tweens target transforms and may
// still complete afterwards, hence the Ref tests in their callbacks.
void UIMapController::OnDestroy() { Tween::KillTweensOf(this); }

GDEUserData* UIMapController::user() {
    GameDataManager* data = GameDataManager::Instance();
    return data ? &data->getUser() : nullptr;
}

void UIMapController::InitData() {
    GDEUserData* u = user();
    if (!u) return;
    SetLabelText(MagicBootsNumberLabel, fmt::to_string(u->BootsCount.get()));
    SetLabelText(LureNumberLabel, fmt::to_string(u->LureCount.get()));
    SetLabelText(CoinNumberLabel, fmt::to_string(u->User_coin.get()));
    SetLabelText(coinShopLabel, fmt::to_string(u->User_coin.get()));
}

void UIMapController::setCounters() {
    GDEUserData* u = user();
    if (!u) return;
    SetLabelText(LureNumberLabel, fmt::to_string(u->LureCount.get()));
    SetLabelText(MagicBootsNumberLabel, fmt::to_string(u->BootsCount.get()));
}

void UIMapController::playEfx(const Clip& clip) const {
    if (SoundManager* sm = SoundManager::instance.get()) sm->playUIEfx(clip, false);
}

void UIMapController::playBgm() const {
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayBGM(BGM);
}

// --- main menu -----------------------------------------------------------------------------------

bool UIMapController::menuExpanded() const { return mainButtonPanel && mainButtonPanel->activeSelf(); }

// The buttons fly out from the close button's place to their recorded rests while the close button
// grows. Without a close button the panel is just shown, with the buttons where they are.
void UIMapController::mainButtonClick() {
    playEfx(actionButtonEFX);
    SetShown(mainButton, false);
    SetShown(mainButtonPanel, true);
    if (!close) return;
    const engine::Vector3 from = close->position();
    const std::pair<engine::Transform*, engine::Vector3> buttons[] = {
        {pokemon.get(), pokemonButtonPos}, {pokemondex.get(), pokemondexButtonPos}, {Shop.get(), ShopButtonPos}, {Items.get(), ItemsButtonPos}};
    for (const auto& [t, to] : buttons) {
        if (!t) continue;
        Tween::KillTweensOf(t);
        t->setPosition(from);
        // UIMoveSpeed is passed where panels pass kPanelSlideSeconds, so it is a duration: a
        // larger value makes the menu slower.
        Tween::Move(t, to, UIMoveSpeed).SetEase(Ease::OutBack);
    }
    // This also drops the completion step of an unfinished fold, which would hide the menu just
    // opened.
    Tween::KillTweensOf(close.get());
    close->localScale = {0, 0, 0};
    Tween::Scale(close.get(), 1, UIMoveSpeed).SetEase(Ease::OutBack);
}

void UIMapController::closeButtonClick() {
    playEfx(CancleButtonEfX);
    CollapseMenu();
}

// The main button comes back only when the fold ends, by the completion step on the close button's
// tween. Folding a menu that is already closed runs the same steps and ends in the same state.
void UIMapController::CollapseMenu() {
    // With no close button there is no point to fold to and no tween to wait for, so the swap is
    // immediate.
    if (!close) {
        SetShown(mainButton, true);
        SetShown(mainButtonPanel, false);
        return;
    }
    const engine::Vector3 to = close->position();
    for (engine::Transform* t : {pokemon.get(), pokemondex.get(), Shop.get(), Items.get()}) {
        if (!t) continue;
        Tween::KillTweensOf(t);
        Tween::Move(t, to, UIMoveSpeed).SetEase(Ease::InBack);
    }
    Tween::KillTweensOf(close.get());
    engine::Ref<UIMapController> self(this);
    Tween::Scale(close.get(), 0, UIMoveSpeed).SetEase(Ease::InBack).OnComplete([self] {
        UIMapController* h = self.get();
        if (!h) return;
        SetShown(h->mainButton, true);
        SetShown(h->mainButtonPanel, false);
        // Put back after the panel is hidden, so the jump is not seen; the close button likewise
        // returns from 0 to full size.
        if (h->pokemon) h->pokemon->setPosition(h->pokemonButtonPos);
        if (h->pokemondex) h->pokemondex->setPosition(h->pokemondexButtonPos);
        if (h->Shop) h->Shop->setPosition(h->ShopButtonPos);
        if (h->Items) h->Items->setPosition(h->ItemsButtonPos);
        if (h->close) h->close->localScale = {1, 1, 1};
    });
}

void UIMapController::pokemonButtonClick() {
    if (myPokemonScrollView) myPokemonScrollView->ResetPosition();
    playEfx(actionButtonEFX);
    CollapseMenu();
    if (!myPokemonGrid) return;
    for (auto& child : myPokemonGrid->gameObject()->children())
        if (auto* entry = child->GetComponent<UIPokemonInfoIconController>()) entry->updateProgress();
}

// --- panels ----------------------------------------------------------------------------------------

void UIMapController::OpenPanel(engine::Transform* panel, engine::Vector3 at) {
    if (!panel) return;
    // A close still under way would hide the panel just opened.
    Tween::KillTweensOf(panel);
    // Active first, so that the slide is seen. It starts from wherever the panel stands, so
    // reopening it in mid-close turns it round without a jump.
    panel->gameObject()->SetActive(true);
    Tween::Move(panel, at, kPanelSlideSeconds).SetEase(Ease::Linear);
}

// Heights are measured from the column's centre, y upwards. With a column 800 high, the bar from
// 300 to 380 and a card of 600, below is 300 - 8 - 300 = -8; the card's foot at -308 clears -392,
// so it opens at -8. A card of 500 gives 42, cut to 0, so it stays centred.
engine::Vector3 UIMapController::underTopBar(const engine::Transform* card) const {
    constexpr float kGap = 8;
    const auto* cardRect = card ? card->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    const float height = cardRect ? cardRect->sizeDelta.y : 0;
    const float columnTop = engine::UIScreen::size().y / 2;
    const engine::Transform* bar = CoinNumberLabel ? CoinNumberLabel->transform()->parent() : nullptr;
    const auto* barRect = bar ? bar->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!barRect) return {};
    const engine::Rect& b = barRect->worldRect();
    // Below the bar when there is room; else (a banner above the bar) covering the bar whole, so
    // the card never cuts it in half.
    const float below = b.y - kGap - height / 2;
    if (below - height / 2 >= -columnTop + kGap) return {0, std::min(0.0f, below), 0};
    // With the same bar, a card of 700 would have its foot at -408 and does not fit, so its top
    // goes 8 above the bar: 380 + 8 - 350 = 38, within the limit of 400 - 350 = 50. The inner max
    // holds that limit at 0 or more for a card taller than the column, since std::clamp needs a
    // low bound not above the high one.
    return {0, std::clamp(b.yMax() + kGap - height / 2, 0.0f, std::max(0.0f, columnTop - height / 2)), 0};
}

// The panel stays active during the slide and is hidden at its end; opening it before then kills
// this tween and its completion step.
void UIMapController::ClosePanel(engine::Transform* panel, engine::Vector3 restPosition) {
    if (!panel) return;
    Tween::KillTweensOf(panel);
    engine::Ref<UIMapController> self(this);
    engine::Ref<engine::GameObject> object(panel->gameObject());
    Tween::Move(panel, restPosition, kPanelSlideSeconds).SetEase(Ease::Linear).OnComplete([self, object] {
        if (self && object) self->closePanelActive(object.get());
    });
}

void UIMapController::closePanelActive(engine::GameObject* panel) {
    if (!panel) return;
    // With an ad manager the panel is handed over and not hidden here, so callers must not count
    // on it being inactive on return.
    if (MobileAdsManager* ads = MobileAdsManager::Instance.get()) {
        ads->ShowPanelAds(panel);
        return;
    }
    panel->SetActive(false);
}

void UIMapController::ShopButtonClick() {
    playEfx(actionButtonEFX);
    CollapseMenu();
    InitData();
    OpenPanel(shopPanel.get(), underTopBar(shopPanel.get()));
}

void UIMapController::ShopCloseButtonClick() {
    playEfx(CancleButtonEfX);
    ClosePanel(shopPanel.get(), shopPanelPos);
}

void UIMapController::BuyButtonClick() {
    playEfx(ConfrimButtonEFX);
    // Closing only what is open matters: ClosePanel ends in closePanelActive, so a panel already
    // hidden would still be handed to the ad manager.
    if (itemPanel && itemPanel->gameObject()->activeSelf()) ClosePanel(itemPanel.get(), itemPanelPos);
    if (AddClosePanel && AddClosePanel->gameObject()->activeSelf()) ClosePanel(AddClosePanel.get(), AddClosePos);
    SetShown(nomorePokemonBall, false);
    SetShown(nomoreCloseCandy, false);
    InitData();
    OpenPanel(shopPanel.get(), underTopBar(shopPanel.get()));
}

void UIMapController::showSettingPanel() {
    playEfx(actionButtonEFX);
    SetShown(Panel_Setting, true);
}

void UIMapController::DressUpButtonClick() {
    playEfx(ConfrimButtonEFX);
    engine::SceneManager::LoadScene(kDressStageScene);
}

void UIMapController::closeSettingPanel() {
    playEfx(CancleButtonEfX);
    closePanelActive(Panel_Setting.get());
}

void UIMapController::toggleSoundButton() {
    playEfx(ConfrimButtonEFX);
    if (!soundToggle) return;
    // The state is read before the click below can change it: ON now means the player is turning
    // sound off, so effects are muted. The confirm sound is requested before that.
    if (SoundManager* sm = SoundManager::instance.get()) sm->MuteUIEFX(soundToggle->ARToggle == ToggleStates::ON);
    soundToggle->ClickToggleButton();
}

void UIMapController::toggleMusicButton() {
    playEfx(ConfrimButtonEFX);
    if (!musicToggle) return;
    if (SoundManager* sm = SoundManager::instance.get()) {
        if (musicToggle->ARToggle == ToggleStates::OFF) {
            sm->MuteBGM(false);
            sm->PlayBGM(BGM);
        } else {
            sm->MuteBGM(true);
        }
    }
    musicToggle->ClickToggleButton();
}

void UIMapController::ClosePanelWarning() {
    playEfx(CancleButtonEfX);
    SetShown(Panel_Warning, false);
}

void UIMapController::CloseNoGps() { SetShown(Panel_NoGPS, false); }
void UIMapController::showNoMorePokemonBall() { SetShown(nomorePokemonBall, true); }
void UIMapController::closeNoMorePokemonBall() { SetShown(nomorePokemonBall, false); }
void UIMapController::showNoMoreCloseCandy() { SetShown(nomoreCloseCandy, true); }
void UIMapController::closeNoMoreCloseCandy() { SetShown(nomoreCloseCandy, false); }
void UIMapController::showItsFull() { SetShown(HpIsFull, true); }
void UIMapController::closeItsFull() { SetShown(HpIsFull, false); }

// --- guide -------------------------------------------------------------------------------------------

void UIMapController::ShowGuide() {
    GameDataManager* data = GameDataManager::Instance();
    // Returns for a player who has finished the guide; without a manager there is nowhere to
    // remember that, so the guide is not shown either.
    if (!data || data->IsGuideShow()) return;
    SetShown(GuidePanel, true);
    GuideIndex = 0;
    for (size_t i = 0; i < GuidePoints.size(); ++i) SetShown(GuidePoints[i], i == 0);
}

// With three points, clicks move GuideIndex from 0 to 1, 2 and 3; the third finds no next point
// and ends the guide.
void UIMapController::ClickGuide() {
    const int steps = static_cast<int>(GuidePoints.size());
    if (GuideIndex < steps) SetShown(GuidePoints[static_cast<size_t>(GuideIndex)], false);
    ++GuideIndex;
    if (GuideIndex < steps) {
        SetShown(GuidePoints[static_cast<size_t>(GuideIndex)], true);
        return;
    }
    // Set only at the end, so a guide left halfway starts again from the first point on the next
    // map start.
    if (GameDataManager* data = GameDataManager::Instance()) data->setIsGuideShow(true);
    SetShown(GuidePanel, false);
}

// --- catch encounter ---------------------------------------------------------------------------------

void UIMapController::EnterCatch(engine::GameObject* animal) {
    CatchAnimal = animal;
    CurrentMapState = MapState::OnCatch;
    IsCatch = true;
    SetShown(mainPanel, false);
    SetShown(CatchPanel, true);
    SetShown(CatchScene, true);
    // The encounter covers the map: its credit leaves with it, also out of the snapshots.
    if (auto* map = mapkit::MapTiles::Find()) map->SetAttributionHidden(true);
}

void UIMapController::ExitCatch(bool IsCatchAnimal) {
    // Must come before the reference is cleared below. An animal that was not caught is left in
    // the scene.
    if (IsCatchAnimal && CatchAnimal) engine::Destroy(CatchAnimal.get());
    CatchAnimal = nullptr;
    IsCatch = false;
    if (auto* map = mapkit::MapTiles::Find()) map->SetAttributionHidden(false);
    SetShown(mainPanel, true);
    SetShown(CatchPanel, false);
    playBgm();
    CurrentMapState = MapState::OnMap;
    closePanelActive(CatchScene.get());
    GameDataManager* data = GameDataManager::Instance();
    if (data && data->isAddedXP) addXPAnimation();
}

// --- notices -------------------------------------------------------------------------------------------

void UIMapController::playNotice(const engine::Ref<engine::GameObject>& notice, float delay) {
    if (!notice) return;
    engine::FadeAlpha(notice.get(), 1, kFadeSeconds).SetDelay(delay);
    // The hold counts from the start of the fade-in. With a delay of 1 the notice fades in from 1
    // to 2 s and out from 2.5 to 3.5 s, so it is fully visible for half a second; with kAlertDelay
    // each of these times is half a second earlier.
    engine::FadeAlpha(notice.get(), 0, kFadeSeconds).SetDelay(delay + kHoldSeconds);
}

void UIMapController::showTryLater(const std::string& content) {
    SetLabelText(alertLabel, content);
    playNotice(tryLaterObj, kAlertDelay);
}

void UIMapController::addPokemonBallItem(const std::string& addcount) {
    SetLabelText(addItemLabel, addcount);
    playNotice(addItemUI, kNoticeDelay);
}

void UIMapController::addItemCloseCandy(const std::string& addcount) {
    SetLabelText(addItemCandyLabel, addcount);
    playNotice(addItemCandyUI, kNoticeDelay);
}

void UIMapController::addCoinItem(const std::string& addCoin) {
    SetLabelText(addCoinLabel, addCoin);
    // The total comes from the profile, so the coins must be added before this call; addCoin is
    // only the text of the gain.
    if (GDEUserData* u = user()) SetLabelText(coinLabel, fmt::to_string(u->User_coin.get()));
    playNotice(addCoinObj, kNoticeDelay);
}

void UIMapController::addXPAnimation() {
    playNotice(addxpUI, kNoticeDelay);
    Invoke(&UIMapController::showXP, kNoticeDelay);
    // The amount has to last until showXP reads it at 1 s; it is reset at 1 + 1.5 + 1 = 3.5 s,
    // when the fade-out ends.
    Invoke(&UIMapController::resetXP, kNoticeDelay + kHoldSeconds + kFadeSeconds);
}

void UIMapController::showXP() {
    if (GameDataManager* data = GameDataManager::Instance()) SetLabelText(xplabel, fmt::format("+{} XP", data->getAddedXP()));
}

void UIMapController::resetXP() {
    if (GameDataManager* data = GameDataManager::Instance()) data->resetXPState();
}

// Only shows the gain: ShowRewardedAd and VideoRewardEnd add the coins to the profile before they
// call it.
void UIMapController::ShowAddCoin(int n) {
    playEfx(BuyProps);
    SetShown(CoinAdsRes, true);
    SetLabelText(CoinAdsNumber, fmt::format("+{}", n));
    Invoke(&UIMapController::HideAddCoin, kCoinNoticeSeconds);
}

void UIMapController::HideAddCoin() {
    if (CoinAdsRes && CoinAdsRes->activeSelf()) CoinAdsRes->SetActive(false);
}

// --- coins from adverts ----------------------------------------------------------------------------------

void UIMapController::ShowRewardedAd() {
    MobileAdsManager* ads = MobileAdsManager::Instance.get();
    if (!ads || !ads->IsRewardedVideoReady()) return;
    engine::Ref<UIMapController> self(this);
    VideoAds::Show(MobileAdsManager::kRewardedVideoPlacement, {[self](ShowResult result) {
                       // Any result but Finished pays nothing.
                       if (result != ShowResult::Finished) return;
                       engine::Log::Info("The ad was successfully shown.");
                       GameDataManager* data = GameDataManager::Instance();
                       if (!data) return;
                       data->addCoin(kRewardedVideoCoins);
                       UIMapController* h = self.get();
                       if (!h) return;  // the map was left while the video ran: the coins are kept
                       SetLabelText(h->coinShopLabel, fmt::to_string(data->getUser().User_coin.get()));
                       SetLabelText(h->CoinNumberLabel, fmt::to_string(data->getUser().User_coin.get()));
                       h->ShowAddCoin(kRewardedVideoCoins);
                   }});
}

void UIMapController::VideoRewardEnd() {
    GameDataManager* data = GameDataManager::Instance();
    if (!data) return;
    GDEUserData& u = data->getUser();
    // Adds to the profile field directly, unlike the rewarded video's addCoin, so this path also
    // calls Save itself.
    u.User_coin += kRewardBoxCoins;
    ShowAddCoin(kRewardBoxCoins);
    data->Save();
    SetLabelText(CoinNumberLabel, fmt::to_string(u.User_coin.get()));
}

// --- leaving the map -------------------------------------------------------------------------------------

void UIMapController::GotoCatPark() {
    MobileAdsManager* ads = MobileAdsManager::Instance.get();
    GameDataManager* data = GameDataManager::Instance();
    const bool zeroDraw = engine::Random::Range(0, 3) == 0;
    if (zeroDraw && ads && ads->IsVideoReady() && data && data->CanShowAds()) {
        // The result is ignored, so the park loads even when the video was not watched to the end.
        VideoAds::Show(MobileAdsManager::kVideoPlacement,
                       {[](ShowResult) { engine::SceneManager::LoadScene(kParkScene); }});
        return;
    }
    if (ads && ads->IsInterstitialReady() && data && data->CanShowAds()) {
        // The scene name goes along: loading the park is left to the ad manager, so this method
        // returns without loading it.
        ads->ShowInterstitialAds(kParkScene);
        return;
    }
    playEfx(actionButtonEFX);
    engine::SceneManager::LoadScene(kParkScene);
}

void UIMapController::OpenPrivacy() {
    playEfx(actionButtonEFX);
    engine::Application::OpenURL(privacyPolicyUrl, [self = engine::Ref<UIMapController>(this)] {
        if (!self) return;
        self->showTryLater(kNoBrowserNotice);
        // Only a web page's address is worth reading out.
        if (self->privacyAddressLabel && self->privacyPolicyUrl.rfind("https://", 0) == 0) {
            SetLabelText(self->privacyAddressLabel, self->privacyPolicyUrl);
            self->privacyAddressLabel->gameObject()->SetActive(true);
        }
    });
}

// Coins, boots and lures are reported from the label texts, so this gives what the player sees,
// which can lag behind the profile.
void UIMapController::VisitFields(engine::FieldVisitor& v) const {
    v.Field("CurrentMapState", CurrentMapState, MapStateName);
    v.Field("IsCatch", IsCatch);
    v.Show("coins", CoinNumberLabel ? CoinNumberLabel->text : std::string());
    v.Show("boots", MagicBootsNumberLabel ? MagicBootsNumberLabel->text : std::string());
    v.Show("lures", LureNumberLabel ? LureNumberLabel->text : std::string());
    v.Show("menuExpanded", menuExpanded());
    v.Field("MagicBootsTime", MagicBootsTime);
    v.Show("LureObj", LureObj ? LureObj->name : std::string());
    v.Field("GuideIndex", GuideIndex);
}

}  // namespace game
