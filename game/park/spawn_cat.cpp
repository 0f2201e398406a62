/*
 * Shows the caught cats and then chooses between the two panels. One index ties everything
 * together: entry k of the data, CatPrefabs[k] and grid place k belong to the same cat, so an
 * uncaught cat leaves its place empty.
 */
#include "game/park/spawn_cat.h"

#include "engine/core/fields.h"
#include "engine/core/transform.h"
#include "game/ambience/sound_manager.h"
#include "game/core/game_data_manager.h"

#include <string>

namespace game {

// Place k is row k / 6, column k % 6: place 8 is row 1, column 2, offset (0.4, 0, 0.2) from the
// origin.
std::vector<engine::Vector3> SpawnCat::GridPlaces(engine::Vector3 origin) {
    std::vector<engine::Vector3> out;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            out.push_back(origin + engine::Vector3{kSpacing * static_cast<float>(c), 0, kSpacing * static_cast<float>(r)});
    return out;
}

void SpawnCat::Start() {
    GameDataManager* data = GameDataManager::Instance();
    pokemondatas = data ? data->getPokemonDataList() : std::vector<GDEpokemonDataData>{};
    spanwerPos = GridPlaces(transform()->position());
    catList.clear();
    for (size_t k = 0; k < pokemondatas.size(); ++k) {
        const kits::Text& caught = pokemondatas[k].CatchTime.get();
        if (!caught || caught->empty()) continue;  // never caught
        // The grid has 4 × 6 = 24 places, so entries from index 24 on are not shown even when
        // caught.
        if (k >= CatPrefabs.size() || k >= spanwerPos.size() || !CatPrefabs[k]) continue;
        engine::GameObject* cat = CatPrefabs[k].get();
        // Placed before it wakes, so its wandering starts from its grid place.
        cat->transform()->setPosition(spanwerPos[k]);
        cat->SetActive(true);
        catList.emplace_back(cat);
        IsHaveCat = true;
    }
    if (!IsHaveCat) {
        if (Panel_NoCats) Panel_NoCats->SetActive(true);
    } else if (data && !data->IsInDoorPointShow()) {
        if (Panel_Point) Panel_Point->SetActive(true);
        // Marked as soon as the hints appear, not when the player closes them.
        data->setIsInDoorPointShow(true);
    }
}

void SpawnCat::ClosePanel(engine::GameObject* panel) {
    if (ClosePanelaudio && SoundManager::instance) SoundManager::instance->playUIEfx(ClosePanelaudio, false);
    if (panel) panel->SetActive(false);
}

void SpawnCat::VisitFields(engine::FieldVisitor& v) const {
    std::string cats;
    for (const auto& c : catList)
        if (c) cats += (cats.empty() ? "" : ",") + c->name;
    v.Show("catList", cats);
    v.Field("IsHaveCat", IsHaveCat);
}

}  // namespace game
