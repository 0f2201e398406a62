#pragma once
// The handle through which the park takes a cat out of its wandering to face the player, and
// lets it wander again.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "game/core/shared_types.h"
#include "game/park/cat5_ai.h"

namespace game {

class CatController : public engine::Component {
public:
    // The picked cat turns to face the camera side, and stands after this long.
    static constexpr float kFaceSeconds = 1.0f;
    static constexpr float kFacingYaw = 180;

    Cat_Type CatType = Cat_Type::Abyssinian;
    int Cat_id = 0;
    engine::Ref<engine::Transform> Cat;
    engine::Ref<engine::Animator> animator;
    engine::Ref<Cat5_AI> catAI;

    void moveToTarget();
    void onCatMoveDone();
    void RestartCatAI();
    void moveToOtherPlace();
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    void setBool(const char* name, bool value);
    void face();
};

}  // namespace game
