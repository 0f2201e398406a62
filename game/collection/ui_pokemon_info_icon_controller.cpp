/*
 * Shows one caught animal in the collection and handles its two actions. The entry holds its own
 * copy of the record and reads it again by key before acting, because the detail panel can change
 * the stored one. A tap hands that record to the panel and slides it in; a feed goes through the
 * panel's FeedCloseCandy, then raises the shared candy event and saves. A power-up reaches the
 * entry through the panel's event while it is enabled.
 */
#include "game/collection/ui_pokemon_info_icon_controller.h"

#include "engine/core/fields.h"
#include "engine/core/services.h"
#include "engine/log/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/grid.h"
#include "engine/ui/rect_transform.h"
#include "game/ambience/sound_manager.h"
#include "game/core/game_data_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace game {
namespace {

struct CandyCountEvent {
    engine::Event<> event{"updateCandyCount"};
};

}  // namespace

engine::Event<>& UIPokemonInfoIconController::updateCandyCount() { return engine::Services::Get<CandyCountEvent>().event; }

void UIPokemonInfoIconController::Awake() {
    if (!uimapcontroller) uimapcontroller = MapHud::Find();
}

void UIPokemonInfoIconController::OnEnable() {
    // Subscribes only when no subscription is active, so a repeated enable does not make one
    // power-up update the entry twice.
    if (!iconInfo_.active())
        iconInfo_ = UIPokemonInfoPanelController::updateIconInfo().Subscribe(
            this, &UIPokemonInfoIconController::UpdateIconInfo, "UIPokemonInfoIconController.UpdateIconInfo");
}

void UIPokemonInfoIconController::OnDisable() {
    iconInfo_.Unsubscribe();
}

// Gives the bar's share of the maximum, as 30 of 120 gives 0.25. No record or a maximum of zero or
// less gives 0, which avoids a division by zero.
float UIPokemonInfoIconController::energyRatio() const {
    if (!pokemondata || pokemondata->HP.get() <= 0) return 0;
    return static_cast<float>(pokemondata->close.get()) / static_cast<float>(pokemondata->HP.get());
}

// Builds the record anew from its key, so the fields read afterwards are the stored ones.
void UIPokemonInfoIconController::reload() {
    if (pokemondata) pokemondata = GDEpokemonDataData(pokemondata->Key());
}

void UIPokemonInfoIconController::init(const GDEpokemonDataData& pokemonInfo) {
    pokemondata = pokemonInfo;
    if (CP) CP->text = fmt::to_string(pokemondata->CP.get());
    if (pokemonLabel) pokemonLabel->text = pokemondata->name.get().value_or("");
    const int id = pokemondata->id.get();
    // The size is cast to int before 1 is taken off: with no pictures the bound is -1 and no id
    // passes, where an unsigned size would wrap to a huge number. With 22 pictures, ids 0 to 20
    // are accepted.
    if (icon && id >= 0 && id < static_cast<int>(icons.size()) - 1) icon->texture = icons[static_cast<size_t>(id)];
    if (hpprogressbar) hpprogressbar->SetValue(energyRatio());
}

void UIPokemonInfoIconController::updateProgress() {
    if (!pokemondata) return;
    reload();
    if (hpprogressbar) hpprogressbar->SetValue(energyRatio());
}

void UIPokemonInfoIconController::UpdateIconInfo() {
    if (!pokemondata) return;
    reload();
    if (CP) CP->text = fmt::to_string(pokemondata->CP.get());
    if (hpprogressbar) hpprogressbar->SetValue(energyRatio());
}

UIPokemonInfoPanelController* UIPokemonInfoIconController::pokemonInfopanel() {
    // Looks the panel up by tag only while none is held, and keeps the result for later taps.
    if (!_pokemonInfopanel) {
        if (engine::GameObject* o = engine::GameObject::FindWithTag(UIPokemonInfoPanelController::kTag)) {
            _pokemonInfopanel = o->GetComponent<UIPokemonInfoPanelController>();
            engine::Log::Info(kPanelFoundLog + o->name);
        }
    }
    return _pokemonInfopanel.get();
}

void UIPokemonInfoIconController::pokemonItemClick() {
    playEfx();
    UIPokemonInfoPanelController* panel = pokemonInfopanel();
    if (!pokemondata) engine::Log::Info(kNoRecordLog);
    if (!panel) engine::Log::Info(kNoPanelLog);
    if (!pokemondata || !panel) return;
    // Must come before the panel is filled, or it would show numbers from before the last feed or
    // power-up.
    reload();
    engine::GameObject* panelObject = panel->gameObject();
    // A panel closed after the last tap comes back, sliding in from below the screen.
    if (!panelObject->activeSelf()) {
        engine::Transform* t = panel->transform();
        t->setPosition({t->position().x, -t->GetComponent<engine::RectTransform>()->size().y, t->position().z});
        panelObject->SetActive(true);
    }
    // The release in the panel removes this entry from its grid.
    panel->iconTrans = gameObject();
    // An entry without a parent passes a null grid, and the panel then skips removing the entry on
    // a release.
    panel->uiGrid = transform()->parent() ? transform()->parent()->GetComponent<engine::Grid>() : nullptr;
    panel->InitPokemonInfoUI(*pokemondata);
    // Ends a slide still running from an earlier tap, so two tweens do not move the panel at once.
    engine::Tween::KillTweensOf(panel->transform());
    engine::Tween::MoveY(panel->transform(), 0, kPanelSlideSeconds);
}

void UIPokemonInfoIconController::UseCloseCandy() {
    GameDataManager& gdm = *GameDataManager::Instance();
    GDEUserData& user = gdm.getUser();
    MapHud* hud = uimapcontroller ? uimapcontroller.get() : MapHud::Find();
    // Stock is checked before the record, so a player short of candy gets that notice even when
    // the animal is full.
    if (user.User_close_candy.get() < UIPokemonInfoPanelController::kFeedMinCandy) {
        if (hud) hud->showNoMoreCloseCandy();
        return;
    }
    if (!pokemondata) return;
    reload();
    if (hpprogressbar) hpprogressbar->SetValue(energyRatio());
    // The record is compared as well as the bar, which may be absent and which shows 0 when the
    // maximum is zero.
    if ((hpprogressbar && hpprogressbar->value() >= 1) || pokemondata->close.get() >= pokemondata->HP.get()) {
        if (hud) hud->showItsFull();
        return;
    }
    if (UIPokemonInfoPanelController::FeedCloseCandy(*pokemondata, user) != UIPokemonInfoPanelController::FeedResult::Fed)
        return;
    playEfx();
    if (hpprogressbar) hpprogressbar->SetValue(energyRatio());
    // Raised only after a feed that spent a candy; the refusals above return first.
    updateCandyCount().Raise();
    gdm.Save();
}

void UIPokemonInfoIconController::playEfx() const {
    if (confrimButtonEFX && SoundManager::instance) SoundManager::instance->playUIEfx(confrimButtonEFX, false);
}

void UIPokemonInfoIconController::VisitFields(engine::FieldVisitor& v) const {
    v.Show("record", pokemondata ? pokemondata->Key() : std::string("none"));
    v.Show("id", pokemondata ? pokemondata->id.get() : -1);
    v.Show("CP", CP ? CP->text : std::string());
    v.Show("name", pokemonLabel ? pokemonLabel->text : std::string());
    v.Show("close", pokemondata ? pokemondata->close.get() : 0);
    v.Show("HP", pokemondata ? pokemondata->HP.get() : 0);
    v.Show("energy", hpprogressbar ? hpprogressbar->value() : 0.f);
}

}  // namespace game
