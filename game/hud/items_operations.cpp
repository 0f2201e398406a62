// The map display's item operations: the item panel, the use-candy panel, the magic boots' timed
// steering and the lure's show with its extra cat.
#include "engine/core/prefabs.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/resources/resources.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/ambience/sound_manager.h"
#include "game/core/game_data_manager.h"
#include "game/core/widget_refs.h"
#include "game/hud/items_use_candy.h"
#include "game/hud/ui_map_controller.h"
#include "game/map/device_location_source.h"
#include "game/map/player_controller.h"
#include "game/map/touch_range.h"
#include "kits/mapkit/map_tiles.h"
#include "kits/touch/touch_input.h"

#include <fmt/format.h>

namespace game {
namespace {
using kits::touch::TouchInput;

constexpr float kSpawnEffectSeconds = 3;
// These bound the offset on each axis, for the lure as well as for the cat that follows it.
constexpr float kLureMinOffset = 2, kLureMaxOffset = 5;

void play(const std::shared_ptr<engine::AudioClip>& clip) {
    if (SoundManager* sm = SoundManager::instance.get()) sm->playUIEfx(clip, false);
}

bool showing(const engine::Ref<engine::Transform>& panel) { return panel && panel->gameObject()->activeSelf(); }

void show(const engine::Ref<engine::Label>& label, bool on) {
    if (label) label->gameObject()->SetActive(on);
}

void fade(const engine::Ref<engine::GameObject>& o, float alpha, float seconds) {
    if (o) engine::FadeAlpha(o.get(), alpha, seconds);
}
}  // namespace

// --- item panel ------------------------------------------------------------------------------------

void UIMapController::itemsButtonClick() {
    playEfx(actionButtonEFX);
    CollapseMenu();
    OpenPanel(itemPanel.get());
}

void UIMapController::itemsCloseButtonClick() {
    // UseLure calls this whether or not the panel is open; returning here spares a closed panel
    // the sound and a second closing.
    if (!showing(itemPanel)) return;
    playEfx(CancleButtonEfX);
    ClosePanel(itemPanel.get(), itemPanelPos);
}

// --- use-candy panel ---------------------------------------------------------------------------------

void UIMapController::openUseCandyPanel() {
    playEfx(actionButtonEFX);
    if (useCandyGrid) {
        useCandyGrid->gameObject()->SetActive(true);
        FillUseCandyGrid(*useCandyGrid, this);
        // Laying out comes after filling, so that the new cells are placed as well.
        useCandyGrid->Reposition();
    }
    updateCandyCount();
    OpenPanel(AddClosePanel.get());
}

void UIMapController::closeUseCandyPanel() {
    playEfx(CancleButtonEfX);
    // The cells are dropped on closing, as each opening fills the grid again.
    if (useCandyGrid)
        for (auto& child : useCandyGrid->gameObject()->children()) engine::Destroy(child.get());
    ClosePanel(AddClosePanel.get(), AddClosePos);
}

// --- magic boots -------------------------------------------------------------------------------------

std::string UIMapController::MagicBootsTimeText(int secondsLeft) {
    // The minutes get a fixed leading zero, so the text fits 0 to 599 seconds: 75 gives 01:15 and
    // 125 gives 02:05.
    const int seconds = secondsLeft % 60;
    return fmt::format("0{}:{}{}", secondsLeft / 60, seconds <= 9 ? "0" : "", seconds);
}

// Spends one pair and starts the timed steering, which SetMagicTime counts down and StopMagicBoots
// undoes. While IsUseMagicBoots is set, another press only plays the sound. With no boots left the
// shop opens and nothing is spent.
void UIMapController::UseMagicBoots() {
    playEfx(ConfrimButtonEFX);
    GameDataManager* data = GameDataManager::Instance();
    if (!data || data->IsUseMagicBoots) return;
    GDEUserData& u = data->getUser();
    if (u.BootsCount.get() <= 0) {
        ShopButtonClick();
        return;
    }
    data->IsUseMagicBoots = true;
    // The count goes down before Save, so that the spent pair is part of what is saved.
    u.BootsCount = u.BootsCount.get() - 1;
    data->Save();
    if (CameraSet) CameraSet->Reset();
    SetLabelText(MagicBootsNumberLabel, fmt::to_string(u.BootsCount.get()));
    TouchInput::SetTouchControlsEnabled(true);
    show(MagicBootsNameLabel, false);
    show(MagicBootsTimeLabel, true);
    MagicBootsTime = data->MagicBootsExistTime;
    // The first tick is asked for without delay and subtracts before it writes, so a time of 60
    // shows first as 00:59. It also gives the time label its first text.
    InvokeRepeating(&UIMapController::SetMagicTime, 0, 1);
    play(SpawnPlayer);
    if (playercontrol) {
        if (engine::GameObject* effect = engine::Instantiate(engine::Resources::Load(kSpawnEffectPath), playercontrol->GetStartPos()))
            engine::Destroy(effect, kSpawnEffectSeconds);
        playercontrol->StartMagicBoots();
    }
    engine::Log::Info("Magic boots on");
}

void UIMapController::SetMagicTime() {
    --MagicBootsTime;
    if (MagicBootsTime <= 0) {
        MagicBootsTime = 0;
        SetLabelText(MagicBootsTimeLabel, "00:00");
        // The repeat has to be cancelled at zero, or each later second would stop the boots again.
        CancelInvoke(&UIMapController::SetMagicTime);
        StopMagicBoots();
    }
    SetLabelText(MagicBootsTimeLabel, MagicBootsTimeText(MagicBootsTime));
}

void UIMapController::StopMagicBoots() {
    // The place to return to is worked out before the player controller stops its boots, because
    // the choice depends on ClonePlayer as it stands while they are on.
    if (locationManager) {
        // Where the boots were put on; a figure that could not be placed leaves the avatar where it is.
        const engine::Vector3 back = playercontrol && playercontrol->ClonePlayer ? playercontrol->GetPlayerPos()
                                     : Player                                  ? Player->position()
                                                                               : engine::Vector3{0, 0, 0};
        locationManager->StopMagicBoots(back);
    }
    if (playercontrol) playercontrol->StopMagicBoots();
    // Clearing the flag lets UseMagicBoots take another pair and lifts its block on DesktopWalk.
    if (GameDataManager* data = GameDataManager::Instance()) data->IsUseMagicBoots = false;
    TouchInput::SetTouchControlsEnabled(false);
    show(MagicBootsNameLabel, true);
    show(MagicBootsTimeLabel, false);
    engine::Log::Info("Magic boots off");
}

// --- lure ----------------------------------------------------------------------------------------------

engine::Vector2 UIMapController::SetRange(float minNumber, float maxNumber) {
    // The quadrant sets the signs and the two draws the sizes, so neither axis comes closer than
    // minNumber: quadrant 2 with 3 and 4 gives (-3, 4). With bounds 2 and 5 the point lies about
    // 2.8 to 7.1 units away. The result's y is used as the world's z.
    const int quadrant = engine::Random::Range(0, 4);
    const float x = engine::Random::Range(minNumber, maxNumber);
    const float z = engine::Random::Range(minNumber, maxNumber);
    switch (quadrant) {
        case 0: return {-x, -z};
        case 1: return {x, z};
        case 2: return {-x, z};
        default: return {x, -z};
    }
}

// Spends one lure and starts a show that runs on through DelayShow, ShowSpawnEffect and
// ShowAnimals. IsUseLure stays set until ShowAnimals clears it, about 1.2 + 2 + 2 = 5.2 seconds
// later; until then another press only plays the sound and DesktopWalk stands still.
void UIMapController::UseLure() {
    GameDataManager* data = GameDataManager::Instance();
    if (!data) return;
    if (data->IsUseLure) {
        playEfx(ConfrimButtonEFX);
        return;
    }
    // Closing comes before the count is checked, so the shop does not open over the item panel.
    itemsCloseButtonClick();
    if (data->getLure() <= 0) {
        ShopButtonClick();
        return;
    }
    data->addLure(-1);
    data->IsUseLure = true;
    data->Save();
    SetLabelText(LureNumberLabel, fmt::to_string(data->getUser().LureCount.get()));
    // The lure object is optional: without a player or an effect path the labels and the cat still
    // follow.
    if (Player && !LureEffect.empty()) {
        const engine::Vector2 d = SetRange(kLureMinOffset, kLureMaxOffset);
        const engine::Vector3 at = Player->position() + engine::Vector3{d.x, 0, d.y};
        LureObj = engine::Instantiate(engine::Resources::Load(LureEffect), at);
        if (LureObj) LureObj->transform()->localScale = engine::Vector3{LureEffectScale};
    }
    if (LureLabel) {
        LureLabel->SetActive(true);
        fade(LureLabel, 1, 0.6f);
    }
    StartCoroutine(DelayShow());
    engine::Log::Info("Lure out");
}

// Counted from the start, the first label fades at 1.2 s and is switched off at 3.2 s, when the
// second label and the spawn effect appear. The second label fades at 5.4 s and is switched off at
// 7.7 s. Each wait is longer than the fade before it, so no label is cut off half faded.
engine::Coroutine UIMapController::DelayShow() {
    co_await engine::WaitForSeconds{1.2f};
    fade(LureLabel, 0, 0.2f);
    co_await engine::WaitForSeconds{2};
    SetShown(LureLabel, false);
    if (LureLabel2) {
        LureLabel2->SetActive(true);
        fade(LureLabel2, 1, 0.2f);
    }
    if (LureObj) engine::Destroy(LureObj.get());
    ShowSpawnEffect();
    co_await engine::WaitForSeconds{2.2f};
    fade(LureLabel2, 0, 0.5f);
    co_await engine::WaitForSeconds{2.3f};
    SetShown(LureLabel2, false);
}

void UIMapController::ShowSpawnEffect() {
    // This is a fresh draw, so the cat appears at a spot of its own and not where the lure lay.
    const engine::Vector2 d = SetRange(kLureMinOffset, kLureMaxOffset);
    const engine::Vector3 point = (Player ? Player->position() : engine::Vector3{0, 0, 0}) + engine::Vector3{d.x, 0, d.y};
    engine::GameObject* effect = SpawnEffect.empty() ? nullptr : engine::Instantiate(engine::Resources::Load(SpawnEffect), point);
    // The cat gets its own coroutine, so its wait runs beside the label timing in DelayShow. Both
    // effect and cat use the same point.
    StartCoroutine(ShowAnimals(point, effect));
}

engine::Coroutine UIMapController::ShowAnimals(engine::Vector3 point, engine::Ref<engine::GameObject> effect) {
    co_await engine::WaitForSeconds{2};
    if (LureObj) engine::Destroy(LureObj.get());
    GameDataManager* data = GameDataManager::Instance();
    // The flag is cleared ahead of the early exits below, so a missing map or an empty animal list
    // cannot keep the lure blocked.
    if (data) data->IsUseLure = false;
    if (effect) engine::Destroy(effect.get());
    mapkit::MapTiles* map = mapkit::MapTiles::Find();
    if (!data || !map || map->Animals.empty()) co_return;
    // The same index picks the prefab and goes into PokemonInfo, so the order of map->Animals
    // matters to both.
    const int index = engine::Random::Range(0, static_cast<int>(map->Animals.size()));
    auto info = std::make_shared<PokemonInfo>(index, data->getUser().User_level);
    engine::GameObject* animal = engine::Instantiate(engine::Resources::Load(map->Animals[static_cast<size_t>(index)]), point);
    if (!animal) co_return;
    // The cat is placed in the world first; passing true keeps that place when it moves under the
    // map.
    animal->transform()->SetParent(map->transform(), true);
    // An animal without a TouchRange on its own object still appears, but carries no info.
    if (auto* range = animal->GetComponent<TouchRange>()) range->pokemonInfo = info;
    engine::Log::Infof("Lure: a cat appears at ({:.2f}, {:.2f})", point.x, point.z);
}

}  // namespace game
