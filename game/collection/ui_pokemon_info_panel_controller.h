#pragma once
// The detail panel of one animal: its model asleep or awake with its breed's cry, its numbers,
// and the feeding, power-up, release and take-along controls. Opened after a capture (with
// the caught animal), from a collection entry and from the cat park (with its record); found by
// the tag "PokemonInfoPanel".
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/ui.h"
#include "game/catch/animal_detail_panel.h"
#include "game/catch/catch_range.h"
#include "game/core/pokemon_info.h"
#include "game/core/records/records.h"
#include "game/map/map_hud.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class UIPokemonInfoPanelController : public AnimalDetailPanel {
public:
    static constexpr const char* kTag = "PokemonInfoPanel";
    // Energy at or below this share of the maximum puts the animal to sleep.
    static constexpr float kSleepRatio = 0.5f;
    static constexpr int kFeedEnergy = 20;
    // Feeding needs two candies in stock (one is spent), as the collection's feed does.
    static constexpr int kFeedMinCandy = 2;
    static constexpr const char* kNotCaughtNotice = "This cat is not in your collection.";
    // Formats: the cost, then the player's stock.
    static constexpr const char* kNoCatalystNotice = "Power up needs {} catalyst; you have {}.";
    static constexpr const char* kNoBeansNotice = "Power up needs {} candy; you have {}.";
    static constexpr const char* kTopLevelNotice = "It is at the top level.";

    // The one rule of a candy feed, wherever it is offered: fewer than two candies or full energy
    // refuse it; otherwise the energy rises by 20 (capped at the maximum) for one candy. The
    // caller saves.
    enum class FeedResult { Fed, TooFewCandies, Full };
    static FeedResult FeedCloseCandy(GDEpokemonDataData& record, GDEUserData& user);

    // Raised after a power-up; the collection entries listen while they are enabled.
    static engine::Event<>& updateIconInfo();

    engine::Ref<engine::Label> pokemonName, currentHP, totalHP, Type, Weight, Height, CatchDate, catalyst, user_catalyst,
        user_beans;
    engine::Ref<engine::ProgressBar> HPProgress;
    engine::Ref<engine::Button> powerUpButton;
    engine::Ref<engine::Label> powerUpNote;  // why the power-up button is disabled; empty when it is not
    engine::Ref<engine::GameObject> ConfirmPowerUp, ConfirmFreed;
    engine::Ref<engine::Transform> PokemonSpawnPos;
    // The model's own small stage (its camera draws into the panel); shown with the panel.
    engine::Ref<engine::GameObject> ModelStage;
    // Model template paths by template id (0..20).
    std::vector<std::string> pokemons;
    std::vector<std::shared_ptr<engine::AudioClip>> CatAudio;  // one cry per breed
    engine::Ref<engine::Toggle> userTakeToggle;
    engine::Ref<CatchRange> CatchRangeSet;
    std::shared_ptr<engine::AudioClip> actionButtonEFX, ConfrimButtonEFX, CancleButtonEfX;

    std::shared_ptr<PokemonInfo> mPokemonInfo;
    int pokemonid = 0;
    // The collection record of the animal shown; none when the animal is not in the collection.
    std::optional<GDEpokemonDataData> pokemondata;
    engine::Ref<engine::GameObject> pokemonObj;
    engine::Ref<engine::Animator> animator;
    engine::Vector3 rotateTemp{0, -40, 0};
    engine::Ref<MapHud> uimapcontroller;
    // The back-to-map button shows after a capture, the close button otherwise; either may be absent.
    engine::Ref<engine::GameObject> BackButton, CloseButton;
    bool afterCapture = false;
    engine::Ref<engine::GameObject> iconTrans;
    engine::Ref<engine::Grid> uiGrid;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void InitPokemonInfoUI(std::shared_ptr<PokemonInfo> pokemoninfo) override;
    void InitPokemonInfoUI(const GDEpokemonDataData& pokemoninfo);

    void restoreEnergy();
    void PowerUp();
    void confirmPowerUp();
    void cancelPowerUp();
    void RemovePokemon();
    void yesConfirmFreed();
    void noConfirmFreed();
    void toggleUserTake();
    void closePanel();
    void BackToMapScene();

    // Whether the player's stock pays the next power-up of the animal shown.
    bool CanPowerUp() const;
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    void fill(std::shared_ptr<PokemonInfo> pokemoninfo);
    void fillTemplates();
    void placeModel();
    void fillNumbers();
    void showEnergy();
    void showPowerUpState();
    void playEfx(const std::shared_ptr<engine::AudioClip>& clip) const;
    // The map display that shows the refusals, or null.
    MapHud* display() const;
    void notice(const std::string& text) const;
    // The refusal of a power-up, or empty when the stock pays it.
    std::string powerUpRefusal() const;
    void removeModel();
};

}  // namespace game
