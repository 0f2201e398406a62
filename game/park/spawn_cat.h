#pragma once
// Places the caught cats on the park's grid when the scene starts: one hidden cat object per
// template waits in the scene and is shown on its template's grid place once that template has
// been caught. Shows the no-cats panel, or the first-visit hints once per installation.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/types.h"
#include "game/core/records/records.h"

#include <memory>
#include <vector>

namespace game {

class SpawnCat : public engine::Component {
public:
    static constexpr int kRows = 4;
    static constexpr int kColumns = 6;
    static constexpr float kSpacing = 0.2f;  // metres between grid places

    std::vector<engine::Ref<engine::GameObject>> CatPrefabs;  // by template id, hidden
    engine::Ref<engine::GameObject> Panel_NoCats, Panel_Point;
    std::shared_ptr<engine::AudioClip> ClosePanelaudio;

    std::vector<GDEpokemonDataData> pokemondatas;
    std::vector<engine::Vector3> spanwerPos;
    std::vector<engine::Ref<engine::GameObject>> catList;
    bool IsHaveCat = false;

    // The grid places from `origin`: row by row, six to a row.
    static std::vector<engine::Vector3> GridPlaces(engine::Vector3 origin);

    void Start() override;
    void ClosePanel(engine::GameObject* panel);
    void VisitFields(engine::FieldVisitor& v) const override;
};

}  // namespace game
