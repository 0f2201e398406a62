/*
 * Runs the catch screen: OnEnable puts counters, panels and the chosen thrower into a known state,
 * button handlers change them, and a capture starts a timed coroutine that ends with the detail
 * and experience panels. The user record supplies the counts shown, and spending a bait writes
 * back to it and saves. Panel and label references may be unset; each use checks first, so a stage
 * without some of them still runs.
 */
#include "game/catch/ui_catch_controller.h"

#include "engine/core/fields.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/widget.h"
#include "game/ambience/sound_manager.h"
#include "game/catch/animal_detail_panel.h"
#include "game/core/game_data_manager.h"
#include "game/core/widget_refs.h"

#include <fmt/format.h>

#include <string>

namespace game {
namespace {
void setAlpha(const engine::Ref<engine::GameObject>& o, float a) {
    if (!o) return;
    if (auto* w = o->GetComponent<engine::Widget>()) {
        // A fade still running would write its own alpha over this one on the next frames, so it
        // is ended first.
        engine::Tween::KillTweensOf(w);
        w->alpha = a;
    }
}
}  // namespace

void UICatchController::play(const Clip& clip) const {
    if (SoundManager* sm = SoundManager::instance.get()) sm->playUIEfx(clip, false);
}

void UICatchController::OnEnable() {
    // Fetched again at each opening, and before setBaitLabel, which leaves the label alone while
    // this is null.
    userData = &GameDataManager::Instance()->getUser();
    setBoneCount();
    setBaitLabel();
    // Before the stage shows, so only the chosen thrower opens.
    thrower = StoredThrower();
    applyThrower();
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayBGM(BGM);
    // A screen left in the middle of the last encounter (banner half faded, experience or photo
    // panel open, controls hidden by a throw) opens clean.
    setAlpha(GotCha, 0);
    SetShown(showXPPanel, false);
    SetShown(photopanel, false);
    SetShown(catchPanel, true);
    SetShown(CommonPanel, true);
    SetShown(BackButton, true);
}

// The experience panel may sit outside the screen (over the detail panel): it closes with it.
void UICatchController::OnDisable() { SetShown(showXPPanel, false); }

void UICatchController::setBoneCount() {
    if (BoneCount) BoneCount->text = fmt::to_string(GameDataManager::Instance()->getUser().User_pokemonball.get());
}

void UICatchController::setBaitLabel() {
    if (BaitCount && userData) BaitCount->text = fmt::to_string(userData->BaitCount.get());
}

void UICatchController::ClickUseBaits() {
    play(actionButtonEFX);
    GameDataManager& gdm = *GameDataManager::Instance();
    if (!userData) userData = &gdm.getUser();
    // With no baits left the click still sounds, but nothing is spent, counted or saved.
    if (userData->BaitCount.get() <= 0) return;
    // The used count and the stock move together: from 3 baits and 0 used, one click leaves 2 and
    // 1. The save comes last so that it holds the new stock.
    UseBaitsCount += 1;
    userData->BaitCount -= 1;
    setBaitLabel();
    gdm.Save();
}

void UICatchController::ChangeARToggle() {
    play(ConfrimButtonEFX);
    if (!ARToggle) return;
    // Without a camera the switch stays off; its note says why (CameraSwitch).
    if (arcontroller && !arcontroller->unavailableReason().empty()) return;
    ARToggle->ClickToggleButton();
    // Read after the click has flipped the switch, so the background follows the new position.
    if (arcontroller) arcontroller->ChangeBG(ARToggle->ARToggle == ToggleStates::ON);
}

void UICatchController::ChangeThrower() {
    play(ConfrimButtonEFX);
    thrower = thrower == Thrower::Ball ? Thrower::Bone : Thrower::Ball;
    // Stored at once, because OnEnable reads the choice back from the preferences and would
    // otherwise undo the switch at the next opening.
    StoreThrower(thrower);
    applyThrower();
}

void UICatchController::applyThrower() {
    // The one put away first, so the ring is at rest before the other opens.
    const bool bone = thrower == Thrower::Bone;
    if (BallThrower && bone) BallThrower->SetActive(false);
    if (BoneThrower && !bone) BoneThrower->SetActive(false);
    if (BallThrower && !bone) BallThrower->SetActive(true);
    if (BoneThrower && bone) BoneThrower->SetActive(true);
    if (ThrowerButton) ThrowerButton->text = ThrowerName(thrower);
}

void UICatchController::tackPhoto() {
    play(CameraEFX);
    // The controls go before the picture is taken, to stay out of it. closePhoto brings them back,
    // as does the next opening.
    SetShown(catchPanel, false);
    SetShown(BackButton, false);
    if (arcontroller) arcontroller->savePhoto(photopanel.get(), PhotoShow.get());
}

void UICatchController::closePhoto() {
    play(CancleButtonEfX);
    SetShown(photopanel, false);
    SetShown(catchPanel, true);
    SetShown(BackButton, true);
    if (arcontroller) arcontroller->PlayCamera();
}

void UICatchController::showCatchLabel(std::shared_ptr<PokemonInfo> pokemoninfo, int getXP) {
    StartCoroutine(catchSequence(std::move(pokemoninfo), getXP));
}

// The record is taken by value: the coroutine outlives the call that started it, and a reference
// could dangle across the waits.
engine::Coroutine UICatchController::catchSequence(std::shared_ptr<PokemonInfo> pokemoninfo, int getXP) {
    co_await engine::WaitForSeconds{kBannerDelay};
    // The fade is not awaited; it runs inside the hold that follows. Counted from the start, the
    // banner appears at 1 s, is full at 1.5, starts to fade at 2, is gone at 2.5, and the panels
    // open at 3.
    if (GotCha) engine::FadeAlpha(GotCha.get(), 1, kBannerFade);
    co_await engine::WaitForSeconds{kBannerHold};
    if (GotCha) engine::FadeAlpha(GotCha.get(), 0, kBannerFade);
    co_await engine::WaitForSeconds{kAfterBanner};
    if (PokemonInfoPanel) {
        PokemonInfoPanel->SetActive(true);
        if (auto* panel = PokemonInfoPanel->GetComponent<AnimalDetailPanel>()) panel->InitPokemonInfoUI(pokemoninfo);
    }
    // The amount alone picks the title: exactly 500 reads as a first catch, any other value as a
    // plain one. A caller whose ordinary reward equalled kFirstCatchXP would get the wrong title.
    if (getXPTitle) getXPTitle->text = getXP == kFirstCatchXP ? kFirstCatchTitle : kCatchTitle;
    if (XPValue) XPValue->text = fmt::to_string(getXP);
    play(actionButtonEFX);
    SetShown(showXPPanel, true);
}

void UICatchController::closeGetXPPanel() {
    play(CancleButtonEfX);
    SetShown(showXPPanel, false);
    // Once the experience panel is closed, the detail panel slides to height 0.
    if (PokemonInfoPanel) engine::Tween::MoveY(PokemonInfoPanel->transform(), 0, kInfoPanelSlideSeconds);
}

void UICatchController::showNomorePokmeonBall() { SetShown(nomorePokemonBall, true); }

// A missing notice counts as not showing.
bool UICatchController::noMoreBallsShowing() const { return nomorePokemonBall && nomorePokemonBall->activeSelf(); }

void UICatchController::ShowUI() { SetShown(CommonPanel, true); }

void UICatchController::HideUI() { SetShown(CommonPanel, false); }

void UICatchController::backToMapScene() {
    play(CancleButtonEfX);
    SetShown(nomorePokemonBall, false);
    if (CatchRangeSet) CatchRangeSet->Exit();
}

void UICatchController::VisitFields(engine::FieldVisitor& v) const {
    v.Field("UseBaitsCount", UseBaitsCount);
    v.Show("thrower", std::string(ThrowerName(thrower)));
    v.Show("CommonPanel", CommonPanel && CommonPanel->activeSelf());
    v.Show("showXPPanel", showXPPanel && showXPPanel->activeSelf());
}

}  // namespace game
