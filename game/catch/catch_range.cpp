/*
 * Picks the encounter's animal, stands its model at the ring's position and lets callers switch
 * the ring's drawing on and off. OnEnable settles the record first, takes the template id from it
 * outside debug mode, and sets Animals only once the model has loaded and spawned. Hiding and
 * showing both go through ringRenderers, so they act on the same set of parts. Exit removes the
 * model.
 */
#include "game/catch/catch_range.h"

#include "engine/core/fields.h"
#include "engine/log/log.h"
#include "engine/resources/resources.h"
#include "game/content/content.h"
#include "game/core/game_data_manager.h"

namespace game {

void CatchRange::OnEnable() {
    GameDataManager& gdm = *GameDataManager::Instance();
    pokemonInfo = gdm.getCurrentPokemonInfo();
    // With no current record, one with id 0 is made, so the ID() call below has an object to read.
    if (!pokemonInfo) pokemonInfo = std::make_shared<PokemonInfo>(0, 1);
    AnimalsPos = transform()->position();
    if (isDebug) {
        rangeid = 0;
        pokemonInfo = std::make_shared<PokemonInfo>(0, gdm.getUser().User_level.get());
        engine::Log::Info(pokemonInfo->ToString());
    } else {
        rangeid = pokemonInfo->ID();
    }
    auto resource = engine::Resources::Load(content::AnimalPath(rangeid));
    if (!resource || resource->kind() != engine::Resource::Kind::Template) return;
    // Beside the ring rather than at the scene's top, so that hiding the encounter hides it too.
    engine::GameObject* animal = engine::Instantiate(resource, AnimalsPos, {1, 0, 0, 0}, transform()->parent());
    if (!animal) return;
    Animals = animal->transform();
    Animals->setLocalEulerAngles({0, 180, 0});
    Animals->localScale = engine::Vector3{animalScale};
}

// The ring's look may be drawn in parts (the ring and its inner circle): they go together.
std::vector<engine::MeshRenderer*> CatchRange::ringRenderers() const {
    if (!RangeRend) return {};
    engine::Transform* look = RangeRend->transform()->parent();
    // A renderer with no parent, or directly under this object, is taken alone; any other parent
    // is treated as the ring's look, and the renderers under it come too.
    if (!look || look == transform()) return {RangeRend.get()};
    return look->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true);
}

void CatchRange::HideCatchRange() {
    for (auto* r : ringRenderers()) r->setEnabled(false);
}

void CatchRange::ShowCatchRange() {
    for (auto* r : ringRenderers())
        if (!r->enabled()) r->setEnabled(true);
}

void CatchRange::Exit() {
    if (Animals) engine::Destroy(Animals->gameObject());
    Animals = nullptr;
}

void CatchRange::VisitFields(engine::FieldVisitor& v) const {
    v.Field("rangeid", rangeid);
    v.Field("isDebug", isDebug);
    v.Field("AnimalsPos", AnimalsPos);
    v.Show("Animals", Animals ? Animals->gameObject()->name : std::string("none"));
    v.Show("ring", RangeRend && RangeRend->enabled());
}

}  // namespace game
