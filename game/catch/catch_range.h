#pragma once
// The catch ring on the ground of the encounter: at every opening it places the model of the
// animal being caught and keeps its record for the throwers; it shows and hides on request.
// Its object carries the tag "PokemonCatchRange" and the collider the throwers must touch.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/types.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/pokemon_info.h"

#include <memory>
#include <vector>

namespace game {

class CatchRange : public engine::Component {
public:
    static constexpr const char* kTag = "PokemonCatchRange";

    bool isDebug = false;
    engine::Ref<engine::MeshRenderer> RangeRend;
    std::shared_ptr<PokemonInfo> pokemonInfo;
    engine::Vector3 AnimalsPos{0, 0, 0};
    engine::Ref<engine::Transform> Animals;
    int rangeid = 0;
    // The animal's size on the stage (the models are life-size).
    float animalScale = 1;

    void OnEnable() override;
    void HideCatchRange();
    void ShowCatchRange();
    void Exit();
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    std::vector<engine::MeshRenderer*> ringRenderers() const;
};

}  // namespace game
