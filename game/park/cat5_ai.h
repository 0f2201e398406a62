#pragma once
// A park cat's own life: now and then it picks a random spot in its area, walks or runs there
// and faces the way it goes; standing, it plays random idle variations. It moves the cat body
// through the body's character controller, under gravity.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/types.h"
#include "engine/physics/character_controller.h"

namespace game {

class Cat5_AI : public engine::Component {
public:
    // Within this of the destination the cat has arrived; a destination nearer than the hop
    // distance is a hop, with no walk or run of its own.
    static constexpr float kArriveDistance = 0.4f;
    static constexpr float kHopDistance = 0.8f;
    static constexpr int kIdleVariations = 10;  // "pat" 0..9

    engine::Ref<engine::GameObject> P_Cat, MoveTarget, MoveArea;
    float L_xlimit = 1.5f, R_xlimit = -1.5f, F_zlimit = -2, B_zlimit = 2;
    float Vitality = 50;
    engine::Vector3 Move_Pos{0, 0, 0};
    engine::Ref<engine::CharacterController> controller;
    engine::Ref<engine::Animator> animator;
    int c_state = 0;
    bool OnMove_Flag = false;
    bool MoveTarget_MoveFlag = false;
    float gravity = 20;
    engine::Vector3 moveDirection{0, 0, 0};
    float speed = 0;
    float step = 0;
    engine::Vector3 endPosition{0, 0, 0};

    void Awake() override;
    void Update() override;
    void RandPosition();
    void SpeedPattern();
    // Whether this frame's fall ended on something (the walking step after it does not count).
    bool grounded() const { return grounded_; }
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    bool grounded_ = false;
    void newDestination();
    void arrive();
    // Whether this frame's draw starts a decision: about one frame in 2 × Vitality.
    bool decides() const;
    void setBool(const char* name, bool value);
    engine::Vector3 catPosition() const;
};

}  // namespace game
