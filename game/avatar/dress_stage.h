#pragma once
// The dress-up preview stage: `StageManager` places a dressable figure, `GUIManager` draws the
// plain immediate-mode panel that steps each slot and names what shows, `CharacterAni` cycles the
// figure's animations. "Save Configuration" keeps the outfit in the profile and opens the stage
// again; "Back to map" leaves.
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"

#include <string>

namespace engine {
class Animator;
}

namespace game {

inline constexpr const char* kDressStageScene = "Scene2";

class StageManager : public engine::Component {
public:
    std::string characterPrefab;  // a template carrying Character
    engine::Ref<engine::Transform> spawnPos;
    static inline engine::Ref<engine::GameObject> myCharacter;

    void Start() override;
    void VisitFields(engine::FieldVisitor& v) const override;
};

class GUIManager : public engine::Component {
public:
    int offsetX = 10;
    int offsetY = 70;

    void OnGUI() override;
    void VisitFields(engine::FieldVisitor& v) const override;
};

class CharacterAni : public engine::Component {
public:
    engine::Ref<engine::Animator> anim;
    int aniNum = 1;

    void Start() override;
    void OnGUI() override;
    // What the "Change Animation" button does: 1 → 2 → 3 → 1.
    void NextAnimation();
    void VisitFields(engine::FieldVisitor& v) const override;
};

}  // namespace game
