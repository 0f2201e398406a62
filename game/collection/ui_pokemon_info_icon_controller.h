#pragma once
// One entry of the collection list: a caught animal's combat power, name, picture and energy
// bar. A tap opens the detail panel with the animal; the candy button feeds it. Entries follow
// the detail panel's power-up through its `updateIconInfo` event, and tell the map display
// through the class-wide `updateCandyCount` event that a candy was spent.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/collection/ui_pokemon_info_panel_controller.h"
#include "game/core/records/records.h"
#include "game/map/map_hud.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class UIPokemonInfoIconController : public engine::Component {
public:
    static constexpr const char* kNoRecordLog = "pokemondata == null";
    static constexpr const char* kNoPanelLog = "pokemonInfopanel == null";
    static constexpr const char* kPanelFoundLog = "_pokemonInfopanel:";
    static constexpr float kPanelSlideSeconds = 0.2f;

    // One event for all entries, raised when a feed spent a candy; the map display listens while
    // it is enabled.
    static engine::Event<>& updateCandyCount();

    engine::Ref<engine::Label> CP, pokemonLabel;
    engine::Ref<engine::TextureWidget> icon;
    // Pictures by template id; the last one is never used for an id.
    std::vector<engine::TextureRef> icons;
    engine::Ref<engine::ProgressBar> hpprogressbar;
    std::shared_ptr<engine::AudioClip> confrimButtonEFX;

    std::optional<GDEpokemonDataData> pokemondata;
    engine::Ref<MapHud> uimapcontroller;
    engine::Ref<UIPokemonInfoPanelController> _pokemonInfopanel;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void init(const GDEpokemonDataData& pokemonInfo);
    void updateProgress();
    void UpdateIconInfo();
    void pokemonItemClick();
    void UseCloseCandy();
    // The detail panel: the one found first, else the active object tagged "PokemonInfoPanel".
    UIPokemonInfoPanelController* pokemonInfopanel();

    void VisitFields(engine::FieldVisitor& v) const override;

private:
    float energyRatio() const;
    void playEfx() const;
    // The record as the store has it now: the panel and the map change it through their own views.
    void reload();
    engine::Subscription iconInfo_;
};

}  // namespace game
