/*
 * Shows one animal in detail and carries out what the player decides for it. Both
 * InitPokemonInfoUI overloads end in fill, which pairs the shown animal with its collection
 * record, places the model and then writes the numbers. Two views are held side by side:
 * mPokemonInfo is what the labels read, and pokemondata is the stored record, so a feed or
 * power-up has to update both. Changes to the profile or a record end in a Save, and power-up and
 * release each pass through a confirmation object first.
 */
#include "game/collection/ui_pokemon_info_panel_controller.h"

#include "engine/core/fields.h"
#include "engine/core/services.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/resources/resources.h"
#include "game/ambience/sound_manager.h"
#include "game/content/cat_looks.h"
#include "game/content/content.h"
#include "game/core/game_data_manager.h"
#include "game/core/widget_refs.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace game {
namespace {

struct IconInfoEvent {
    engine::Event<> event{"updateIconInfo"};
};

// The default text form of a single-precision number (general format, as "0.3" or "12.5").
// Weight and height as a player reads them: two decimals.
std::string floatText(float v) { return fmt::format("{:.2f}", v); }

// Turns a null text into an empty one, so the comparisons below treat the two alike.
std::string text(const kits::Text& t) { return t ? *t : std::string(); }

}  // namespace

engine::Event<>& UIPokemonInfoPanelController::updateIconInfo() { return engine::Services::Get<IconInfoEvent>().event; }

void UIPokemonInfoPanelController::Awake() { fillTemplates(); }

void UIPokemonInfoPanelController::fillTemplates() {
    // Fills the paths only while the list is empty, so it can be called from both Awake and
    // placeModel without adding them twice.
    if (pokemons.empty())
        for (int id = 0; id < content::kCatTemplateCount; ++id) pokemons.push_back(content::AnimalPath(id));
}

void UIPokemonInfoPanelController::OnEnable() {
    if (ModelStage) ModelStage->SetActive(true);
}

void UIPokemonInfoPanelController::OnDisable() {
    if (ModelStage) ModelStage->SetActive(false);
}

void UIPokemonInfoPanelController::Start() {
    if (!uimapcontroller) uimapcontroller = MapHud::Find();
}

namespace {
// Copies the record's values into a separate object. Later changes to the record do not show in it
// until someone writes them there too.
std::shared_ptr<PokemonInfo> animalOf(const GDEpokemonDataData& r) {
    return std::make_shared<PokemonInfo>(r.id.get(), text(r.name.get()), r.gender.get(), r.HP.get(), r.close.get(),
                                         text(r.Type.get()), r.Weight.get(), r.Height.get(), r.CP.get(),
                                         r.catalyst.get(), r.beans.get(), r.evolve.get(), text(r.CatchTime.get()),
                                         r.Level.get(), text(r.UID.get()));
}
}  // namespace

void UIPokemonInfoPanelController::InitPokemonInfoUI(const GDEpokemonDataData& pokemoninfo) {
    // The record is set before fill, which keeps it when id and UID match the shown animal and
    // otherwise looks it up.
    pokemondata = pokemoninfo;
    mPokemonInfo = animalOf(pokemoninfo);
    afterCapture = false;
    fill(mPokemonInfo);
}

void UIPokemonInfoPanelController::InitPokemonInfoUI(std::shared_ptr<PokemonInfo> pokemoninfo) {
    afterCapture = true;
    // A repeat capture of a template keeps only the animal already in the collection (its
    // energy refilled): that is the cat the player now holds, with its catch date, and the one
    // a feed or a power-up changes.
    if (pokemoninfo) {
        const std::string key = GameDataManager::getItemKey(pokemoninfo->ID());
        if (!key.empty()) {
            GDEpokemonDataData record(key);
            // Switches only when the template's item is already caught under another UID. If the
            // UIDs match, the capture itself is the stored animal and is shown as passed in.
            if (!text(record.CatchTime.get()).empty() && text(record.UID.get()) != pokemoninfo->UniqueID()) {
                pokemondata = record;
                pokemoninfo = animalOf(record);
            }
        }
    }
    fill(std::move(pokemoninfo));
}

void UIPokemonInfoPanelController::fill(std::shared_ptr<PokemonInfo> pokemoninfo) {
    // A null animal leaves the panel's previous content and buttons as they were.
    if (!pokemoninfo) return;
    if (BackButton) BackButton->SetActive(afterCapture);
    if (CloseButton) CloseButton->SetActive(!afterCapture);
    mPokemonInfo = std::move(pokemoninfo);
    pokemonid = mPokemonInfo->ID();
    // The record the panel changes is always the shown animal's own: the one in its template's
    // item when that holds this very animal, else none (an animal that is not in the collection).
    if (!pokemondata || pokemondata->id.get() != pokemonid || text(pokemondata->UID.get()) != mPokemonInfo->UniqueID()) {
        // Drops the previous animal's record first, so that if the lookup finds no match a feed or
        // power-up is refused instead of changing another animal.
        pokemondata.reset();
        const std::string key = GameDataManager::getItemKey(pokemonid);
        if (!key.empty()) {
            GDEpokemonDataData record(key);
            const std::string caughtOn = text(record.CatchTime.get());
            if (!caughtOn.empty() && text(record.UID.get()) == mPokemonInfo->UniqueID()) pokemondata = record;
        }
    }
    // The model comes before the numbers because fillNumbers triggers the sleep or idle animation
    // on the animator found here.
    placeModel();
    fillNumbers();
    if (!CatAudio.empty()) {
        // Three consecutive template ids share a cry: id 7 gives 7 / 3 = 2. A negative id is
        // treated as 0, and an index past the end uses the last clip, which is why the list must
        // not be empty here.
        const size_t breed = std::min(static_cast<size_t>(std::max(pokemonid, 0) / 3), CatAudio.size() - 1);
        if (SoundManager* sm = SoundManager::instance.get()) sm->playUIEfx(CatAudio[breed], true);
    }
}

void UIPokemonInfoPanelController::placeModel() {
    if (!PokemonSpawnPos) return;
    removeModel();
    // Also clears children of the spawn point that pokemonObj does not track. Counting down keeps
    // the remaining indices valid if a child leaves the list at once.
    for (int i = PokemonSpawnPos->childCount() - 1; i >= 0; --i) engine::Destroy(PokemonSpawnPos->GetChild(i)->gameObject());
    animator = nullptr;
    // A panel filled before it was first shown (the park fills, then shows) has not woken yet.
    fillTemplates();
    // From here each early return leaves the panel without a model and with a null animator, and
    // fillNumbers then skips the animation.
    if (pokemonid < 0 || pokemonid >= static_cast<int>(pokemons.size())) return;
    auto resource = engine::Resources::Load(pokemons[static_cast<size_t>(pokemonid)]);
    if (!resource || resource->kind() != engine::Resource::Kind::Template) return;
    engine::GameObject* model =
        engine::Instantiate(resource, PokemonSpawnPos->position(), {1, 0, 0, 0}, PokemonSpawnPos.get());
    if (!model) return;
    pokemonObj = model;
    animator = model->GetComponentInChildren<engine::Animator>(true);
}

// Needs mPokemonInfo to be set, as it is dereferenced unchecked. A maximum of zero or less shows
// an empty bar instead of dividing by it.
void UIPokemonInfoPanelController::showEnergy() {
    const PokemonInfo& a = *mPokemonInfo;
    SetLabelText(currentHP, fmt::to_string(a.Close()));
    SetLabelText(totalHP, fmt::to_string(a.Hp()));
    if (HPProgress) HPProgress->SetValue(a.Hp() > 0 ? static_cast<float>(a.Close()) / static_cast<float>(a.Hp()) : 0.f);
}

void UIPokemonInfoPanelController::fillNumbers() {
    const PokemonInfo& a = *mPokemonInfo;
    GDEUserData& user = GameDataManager::Instance()->getUser();
    SetLabelText(pokemonName, a.Name());
    // Runs before the sleep test, which reads the ratio back from the bar.
    showEnergy();
    if (animator && HPProgress) {
        // The limit itself counts as asleep: 50 of 100 gives 0.5 and sleeps, 51 of 100 stays
        // awake. Only the sleeping pose turns the model to rotateTemp.
        if (HPProgress->value() <= kSleepRatio) {
            if (pokemonObj) pokemonObj->transform()->setLocalEulerAngles(rotateTemp);
            animator->SetTrigger("toSleep");
        } else {
            animator->SetTrigger("toIdle");
        }
    }
    SetLabelText(Type, a.Type());
    SetLabelText(Weight, floatText(a.Weight()));
    SetLabelText(Height, floatText(a.Height()));
    SetLabelText(CatchDate, a.CatchDate());
    SetLabelText(catalyst, fmt::to_string(a.Catalyst()));
    SetLabelText(user_catalyst, fmt::to_string(user.User_catalyst.get()));
    SetLabelText(user_beans, fmt::to_string(user.User_close_candy.get()));
    // Both ways on every fill: the previous animal's state must not stick to this one.
    showPowerUpState();
    if (userTakeToggle) {
        // The empty check keeps an animal without a UID from looking taken along when the profile
        // names none.
        const std::string taken = text(user.UserTakePokemon.get());
        userTakeToggle->SetIsOn(!taken.empty() && taken == a.UniqueID(), false);
    }
}

// A disabled button says why beside it, since it answers no tap.
void UIPokemonInfoPanelController::showPowerUpState() {
    // One refusal text drives both the button and the note, so they cannot disagree; an empty text
    // enables the button and clears the note.
    const std::string refusal = powerUpRefusal();
    if (powerUpButton) powerUpButton->interactable = refusal.empty();
    SetLabelText(powerUpNote, refusal);
}

// The first failing check decides the text: no record, then top level, then catalyst, then candy.
// PowerUp and CanPowerUp use the same result, so the button, the notice and the confirmation
// follow one rule.
std::string UIPokemonInfoPanelController::powerUpRefusal() const {
    if (!mPokemonInfo || !pokemondata) return kNotCaughtNotice;
    GameDataManager& gdm = *GameDataManager::Instance();
    GDEUserData& user = gdm.getUser();
    // The number of rows in the power-up table is the top level: with 10 rows, level 9 may still
    // rise and level 10 is refused.
    if (mPokemonInfo->PokemonLevel() >= static_cast<int>(gdm.getPokemonPowerUpDataList().size())) return kTopLevelNotice;
    // A stock equal to the cost is enough, here and for the candy below.
    if (user.User_catalyst.get() < mPokemonInfo->Catalyst())
        return fmt::format(kNoCatalystNotice, mPokemonInfo->Catalyst(), user.User_catalyst.get());
    // The second cost is paid in close candy, the stock the panel shows and captures grant.
    if (user.User_close_candy.get() < mPokemonInfo->Beans())
        return fmt::format(kNoBeansNotice, mPokemonInfo->Beans(), user.User_close_candy.get());
    return {};
}

bool UIPokemonInfoPanelController::CanPowerUp() const { return powerUpRefusal().empty(); }

UIPokemonInfoPanelController::FeedResult UIPokemonInfoPanelController::FeedCloseCandy(GDEpokemonDataData& record,
                                                                                      GDEUserData& user) {
    // Both refusals come before any write, so a refused feed changes neither the record nor the
    // stock.
    if (user.User_close_candy.get() < kFeedMinCandy) return FeedResult::TooFewCandies;
    if (record.close.get() >= record.HP.get()) return FeedResult::Full;
    // With a maximum of 100, energy 70 becomes 90, while 90 becomes 100 and not 110. The candy
    // costs the same either way.
    record.close = std::min(record.close.get() + kFeedEnergy, record.HP.get());
    user.User_close_candy = user.User_close_candy.get() - 1;
    return FeedResult::Fed;
}

void UIPokemonInfoPanelController::restoreEnergy() {
    GameDataManager& gdm = *GameDataManager::Instance();
    GDEUserData& user = gdm.getUser();
    // The notice covers an animal that is shown but has no collection record, for instance after
    // fill found no matching UID.
    if (!pokemondata || !mPokemonInfo) return notice(kNotCaughtNotice);
    MapHud* hud = display();
    switch (FeedCloseCandy(*pokemondata, user)) {
        case FeedResult::TooFewCandies:
            if (hud) hud->showNoMoreCloseCandy();
            return;
        case FeedResult::Full:
            if (hud) hud->showItsFull();
            return;
        case FeedResult::Fed: break;
    }
    playEfx(ConfrimButtonEFX);
    // The feed changed the record alone, so the new energy is copied to the shown animal before
    // the bar is drawn from it.
    mPokemonInfo->close = pokemondata->close.get();
    showEnergy();
    SetLabelText(user_beans, fmt::to_string(user.User_close_candy.get()));
    // Candy also pays for power-ups, so a feed can disable the button: with a cost of 5 and a
    // stock of 5, one feed leaves 4.
    showPowerUpState();
    gdm.Save();
}

void UIPokemonInfoPanelController::PowerUp() {
    if (!mPokemonInfo) return;
    const std::string refusal = powerUpRefusal();
    // Checks again on the tap and shows the reason through the map display; nothing is spent until
    // the confirmation.
    if (!refusal.empty()) return notice(refusal);
    playEfx(actionButtonEFX);
    if (ConfirmPowerUp) ConfirmPowerUp->SetActive(true);
}

void UIPokemonInfoPanelController::confirmPowerUp() {
    // Tests the stock anew, since it is only here that the costs are taken. It also guarantees
    // that both mPokemonInfo and pokemondata are set for the unchecked accesses below.
    if (!CanPowerUp()) return;
    playEfx(ConfrimButtonEFX);
    if (ConfirmPowerUp) ConfirmPowerUp->SetActive(false);
    GameDataManager& gdm = *GameDataManager::Instance();
    GDEUserData& user = gdm.getUser();
    PokemonInfo& a = *mPokemonInfo;
    const int increment = a.HpRandom[static_cast<size_t>(engine::Random::Range(0, 3))];
    const int level = a.PokemonLevel() + 1;
    const int hp = a.Hp() + increment;
    // Combat power is worked out from the new level and the new maximum, not the old ones.
    const int cp = PokemonInfo::CountCP(level, hp);
    // The costs still held in the animal are those of this power-up, so they must be taken off
    // before the next level's costs overwrite them below.
    user.User_catalyst = user.User_catalyst.get() - a.Catalyst();
    user.User_close_candy = user.User_close_candy.get() - a.Beans();
    const GDEPokemonPowerUpData costs = gdm.getPokemonPowerUpData(level);
    a.setPokemonLevel(level);
    a.hp = hp;
    a.cp = cp;
    a.catalyst = costs.catalyst_required.get();
    a.beans = costs.beans_required.get();
    // Mirrors the new values into the record, because the collection entries read the store and
    // not mPokemonInfo. Current energy is left alone, so its share falls when the maximum grows:
    // 60 of 100 is 0.6, but 60 of 120 is 0.5 and the animal goes to sleep.
    pokemondata->Level = level;
    pokemondata->HP = hp;
    pokemondata->CP = cp;
    pokemondata->catalyst = a.catalyst;
    pokemondata->beans = a.beans;
    gdm.Save();
    engine::Log::Infof("Power up to level: {}", level);
    // Redraws all numbers, since stock, costs, sleep state and the button may all have changed.
    fillNumbers();
    // Raised after the record is written, because the entries read it again as they handle the
    // event.
    updateIconInfo().Raise();
}

void UIPokemonInfoPanelController::cancelPowerUp() {
    playEfx(CancleButtonEfX);
    if (ConfirmPowerUp) ConfirmPowerUp->SetActive(false);
}

void UIPokemonInfoPanelController::RemovePokemon() {
    playEfx(actionButtonEFX);
    if (ConfirmFreed) ConfirmFreed->SetActive(true);
}

void UIPokemonInfoPanelController::yesConfirmFreed() {
    playEfx(ConfrimButtonEFX);
    if (ConfirmFreed) ConfirmFreed->SetActive(false);
    if (pokemondata) {
        GameDataManager& gdm = *GameDataManager::Instance();
        GDEUserData& user = gdm.getUser();
        // Done before ResetAll, while the record still carries the UID to compare with the
        // profile.
        if (text(user.UserTakePokemon.get()) == text(pokemondata->UID.get())) user.UserTakePokemon = kits::Text{""};
        // Back to the template's own values: the item no longer holds a caught animal.
        pokemondata->ResetAll();
        // Forgets the record, so the reset item is not taken for the shown animal's own.
        pokemondata.reset();
        gdm.Save();
    }
    // Both are set when a collection entry opened the panel. The entry is removed before
    // closePanel clears the two references.
    if (iconTrans && uiGrid) {
        engine::Destroy(iconTrans.get());
        uiGrid->Reposition();
    }
    closePanel();
}

void UIPokemonInfoPanelController::noConfirmFreed() {
    playEfx(CancleButtonEfX);
    if (ConfirmFreed) ConfirmFreed->SetActive(false);
}

void UIPokemonInfoPanelController::toggleUserTake() {
    playEfx(ConfrimButtonEFX);
    if (!mPokemonInfo) return;
    // The state comes from the profile, not the widget, which flips itself on its own tap.
    GameDataManager& gdm = *GameDataManager::Instance();
    GDEUserData& user = gdm.getUser();
    // An empty UID never counts as taken. For a taken animal the new profile value is empty; for
    // another it is that animal's UID, which replaces any earlier choice, so one animal at most is
    // taken along.
    const bool taken = text(user.UserTakePokemon.get()) == mPokemonInfo->UniqueID() && !mPokemonInfo->UniqueID().empty();
    user.UserTakePokemon = kits::Text{taken ? std::string() : mPokemonInfo->UniqueID()};
    gdm.Save();
    if (userTakeToggle) userTakeToggle->SetIsOn(!taken, false);
}

void UIPokemonInfoPanelController::closePanel() {
    playEfx(CancleButtonEfX);
    // Clears the link to the entry, so a release after a later opening from elsewhere does not
    // destroy this one.
    iconTrans = nullptr;
    uiGrid = nullptr;
    // Deactivating the panel leads to OnDisable, which hides the model's stage as well.
    gameObject()->SetActive(false);
    removeModel();
}

void UIPokemonInfoPanelController::BackToMapScene() {
    playEfx(CancleButtonEfX);
    // The ring is looked up by tag only if none was assigned, and without one the catch is still
    // left through the map display.
    if (!CatchRangeSet)
        if (engine::GameObject* ring = engine::GameObject::FindWithTag(CatchRange::kTag))
            CatchRangeSet = ring->GetComponent<CatchRange>();
    if (CatchRangeSet) CatchRangeSet->Exit();
    removeModel();
    if (!uimapcontroller) uimapcontroller = MapHud::Find();
    if (uimapcontroller) uimapcontroller->ExitCatch(true);
    gameObject()->SetActive(false);
}

void UIPokemonInfoPanelController::removeModel() {
    // Clearing both references after the destroy keeps later code from using the model or its
    // animator, and makes a second call do nothing.
    if (pokemonObj) engine::Destroy(pokemonObj.get());
    pokemonObj = nullptr;
    animator = nullptr;
}

void UIPokemonInfoPanelController::playEfx(const std::shared_ptr<engine::AudioClip>& clip) const {
    if (clip && SoundManager::instance) SoundManager::instance->playUIEfx(clip, false);
}

// Falls back to a fresh lookup without storing it, since a const method leaves uimapcontroller
// unchanged; callers must handle null.
MapHud* UIPokemonInfoPanelController::display() const { return uimapcontroller ? uimapcontroller.get() : MapHud::Find(); }

void UIPokemonInfoPanelController::notice(const std::string& text) const {
    // Without a map display the text is dropped silently.
    if (MapHud* hud = display()) hud->showTryLater(text);
}

void UIPokemonInfoPanelController::VisitFields(engine::FieldVisitor& v) const {
    v.Field("pokemonid", pokemonid);
    v.Show("animal", mPokemonInfo ? mPokemonInfo->UniqueID() : std::string("none"));
    v.Show("record", pokemondata ? pokemondata->Key() : std::string("none"));
    v.Show("level", mPokemonInfo ? mPokemonInfo->PokemonLevel() : 0);
    v.Show("close", mPokemonInfo ? mPokemonInfo->Close() : 0);
    v.Show("HP", mPokemonInfo ? mPokemonInfo->Hp() : 0);
    v.Show("CP", mPokemonInfo ? mPokemonInfo->Cp() : 0);
    v.Field("afterCapture", afterCapture);
    v.Show("powerUp", powerUpButton && powerUpButton->interactable);
    v.Show("model", pokemonObj ? pokemonObj->name : std::string("none"));
}

}  // namespace game
