/*
 * Keeps the entries under the grid matched to the caught records in the store. Refresh reads those
 * records, compares them with the live entries, rebuilds the entries only on a mismatch, and then
 * fills them from the records. OnEnable runs it at once, while Update watches for the detail panel
 * going from open to closed.
 */
#include "game/collection/collection_list.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "game/collection/cat_pictures.h"
#include "game/content/cat_looks.h"
#include "game/core/game_data_manager.h"

#include <fmt/format.h>

namespace game {
namespace {

// The caught animals, in template order.
std::vector<GDEpokemonDataData> caughtRecords() {
    // A template without an item key is skipped, and an item whose CatchTime is null or empty
    // counts as not caught. One key per template id means a template gives at most one record.
    std::vector<GDEpokemonDataData> out;
    for (int id = 0; id < content::kCatTemplateCount; ++id) {
        const std::string key = GameDataManager::getItemKey(id);
        if (key.empty()) continue;
        GDEpokemonDataData record(key);
        if (!record.CatchTime.get().value_or("").empty()) out.push_back(record);
    }
    return out;
}
}  // namespace

std::vector<UIPokemonInfoIconController*> CollectionList::entries() const {
    std::vector<UIPokemonInfoIconController*> out;
    if (!grid) return out;
    // Entries that Refresh or a release has just destroyed can still be children here, so those
    // are passed over; counting them would upset the comparison and the empty note.
    for (auto& child : grid->gameObject()->children()) {
        if (child->destroyPending()) continue;
        if (auto* e = child->GetComponent<UIPokemonInfoIconController>()) out.push_back(e);
    }
    return out;
}

void CollectionList::OnEnable() {
    detailWasOpen_ = detailPanel && detailPanel->gameObject()->activeSelf();
    Refresh();
}

void CollectionList::Update() {
    // Pictures drawn by an earlier renderer are drawn again for the one in use.
    if (!CatPictures::Ready()) (void)CatPictures::Pictures();
    const bool detailOpen = detailPanel && detailPanel->gameObject()->activeSelf();
    // Acts on the closing edge alone, so an open or long closed panel costs no refresh.
    if (detailWasOpen_ && !detailOpen) Refresh();
    detailWasOpen_ = detailOpen;
    if (emptyNote) emptyNote->SetActive(entries().empty());
}

void CollectionList::Refresh() {
    if (!GameDataManager::Instance() || !grid) return;
    const std::vector<GDEpokemonDataData> records = caughtRecords();
    std::vector<UIPokemonInfoIconController*> current = entries();
    // UID and template id are compared position by position, so a single changed place rebuilds
    // the whole list.
    bool same = current.size() == records.size();
    for (size_t i = 0; same && i < records.size(); ++i)
        same = current[i]->pokemondata && current[i]->pokemondata->UID.get().value_or("") == records[i].UID.get().value_or("") &&
               current[i]->pokemondata->id.get() == records[i].id.get();
    if (!same) {
        for (UIPokemonInfoIconController* e : current) engine::Destroy(e->gameObject());
        current.clear();
        if (makeEntry)
            for (const GDEpokemonDataData& r : records)
                if (UIPokemonInfoIconController* e = makeEntry(grid->transform(), r.id.get())) current.push_back(e);
    }
    const std::vector<engine::TextureRef>& pictures = CatPictures::Pictures();
    // Bounded by both sizes because makeEntry may be unset or return null, leaving fewer entries
    // than records.
    for (size_t i = 0; i < current.size() && i < records.size(); ++i) {
        UIPokemonInfoIconController* e = current[i];
        // Pictures go in before init, which picks the entry's texture from them.
        if (e->icons.empty()) e->icons = pictures;
        if (detailPanel) e->_pokemonInfopanel = detailPanel;
        e->init(records[i]);
    }
    grid->Reposition();
    if (emptyNote) emptyNote->SetActive(current.empty());
    showCandy();
}

void CollectionList::showCandy() {
    if (!candyLabel || !GameDataManager::Instance()) return;
    candyLabel->text = CandyText(GameDataManager::Instance()->getUser().User_close_candy.get());
}

std::string CollectionList::CandyText(int candy) { return fmt::format("Candy: {}", candy); }

void CollectionList::VisitFields(engine::FieldVisitor& v) const {
    v.Show("entries", static_cast<int>(entries().size()));
    v.Show("picturesReady", CatPictures::Ready());
}

}  // namespace game
