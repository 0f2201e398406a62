/*
 * Drops and walks a cat body frame by frame. Gravity comes first, and a frame that ends off the
 * ground goes no further; on the ground random draws start trips and a step is taken toward
 * endPosition. OnMove_Flag marks a trip under way, MoveTarget_MoveFlag one whose destination is
 * fixed until arrival, and arriving clears both. Awake looks up the controller and the animator
 * under P_Cat, so P_Cat has to be set before it runs: Update returns at once without a controller.
 */
#include "game/park/cat5_ai.h"

#include "engine/core/fields.h"
#include "engine/core/transform.h"
#include "engine/random/random.h"
#include "engine/time/time.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace game {
using engine::Vector3;

void Cat5_AI::Awake() {
    if (MoveArea) {
        // Half the scale to each side of the centre: a scale of 4 by 6 gives x from -2 to 2 and z
        // from -3 to 3. Without MoveArea the limits from the header stand.
        const Vector3 scale = MoveArea->transform()->localScale;
        L_xlimit = scale.x * 0.5f;
        R_xlimit = scale.x * -0.5f;
        F_zlimit = scale.z * -0.5f;
        B_zlimit = scale.z * 0.5f;
    }
    RandPosition();
    endPosition = Move_Pos;
    if (MoveTarget) MoveTarget->transform()->setPosition(endPosition);
    if (P_Cat) {
        controller = P_Cat->GetComponentInChildren<engine::CharacterController>(true);
        animator = P_Cat->GetComponentInChildren<engine::Animator>(true);
    }
}

void Cat5_AI::RandPosition() {
    const Vector3 area = MoveArea ? MoveArea->transform()->position() : Vector3{0, 0, 0};
    Move_Pos.x = engine::Random::Range(area.x + R_xlimit, area.x + L_xlimit);
    Move_Pos.z = engine::Random::Range(area.z + F_zlimit, area.z + B_zlimit);
    Move_Pos.y = P_Cat ? P_Cat->transform()->localPosition.y : 0;
}

void Cat5_AI::SpeedPattern() {
    setBool("y_walk", false);
    setBool("walk", false);
    setBool("run", false);
    // Two chances in five to run.
    if (engine::Random::Range(0, 5) < 2) {
        speed = 2;
        setBool("run", true);
    } else {
        speed = 1;
        setBool("walk", true);
    }
}

void Cat5_AI::Update() {
    if (!P_Cat || !controller) return;
    const float dt = engine::Time::deltaTime();
    // Standing on the floor the fall starts afresh each frame: without the reset the downward
    // speed would grow for as long as the cat lives and fling it through the floor.
    if (grounded_) moveDirection.y = 0;
    // moveDirection is a velocity: gravity 20 over a 0.02 s frame adds 0.4 downward, which moves
    // the cat by 0.008.
    moveDirection.y -= gravity * dt;
    controller->Move(moveDirection * dt);
    grounded_ = controller->isGrounded();
    if (!grounded_) return;

    if (MoveTarget) MoveTarget->transform()->setPosition(endPosition);
    c_state = engine::Random::Range(0, kIdleVariations);
    if (animator) animator->SetInteger("pat", c_state);

    if (!OnMove_Flag) {
        setBool("walk", false);
        setBool("y_walk", false);
        setBool("run", false);
        if (decides() && !MoveTarget_MoveFlag) {
            OnMove_Flag = true;
            newDestination();
            if (glm::distance(transform()->position(), endPosition) > kHopDistance) {
                MoveTarget_MoveFlag = true;
                SpeedPattern();
            }
            if (glm::distance(catPosition(), endPosition) < kArriveDistance) arrive();
        }
    }
    if (OnMove_Flag) {
        // Only a hop gets here with the flag clear, so a hop may be sent elsewhere, now with a
        // walk or a run, before it arrives.
        if (decides() && !MoveTarget_MoveFlag) {
            newDestination();
            SpeedPattern();
        }
        step = speed * dt;
        // The step goes through the controller too, so furniture stops a cat rather than
        // letting it walk through.
        Vector3 to = endPosition - catPosition();
        to.y = 0;
        const float left = glm::length(to);
        if (left > 1e-5f) {
            // Dividing by the length gives the direction, hence the zero guard. The smaller of
            // step and distance prevents overshoot: speed 2 over 0.5 s is a step of 1, but with
            // 0.6 left the cat moves 0.6.
            controller->Move(to / left * std::min(step, left));
            P_Cat->transform()->LookAt(catPosition() + to);
        }
    }
    if (glm::distance(catPosition(), endPosition) < kArriveDistance) arrive();
}

void Cat5_AI::newDestination() {
    RandPosition();
    endPosition = Move_Pos;
    if (MoveTarget) MoveTarget->transform()->setPosition(endPosition);
}

void Cat5_AI::arrive() {
    OnMove_Flag = false;
    MoveTarget_MoveFlag = false;
    setBool("y_walk", false);
    setBool("walk", false);
    setBool("run", false);
}

// With Vitality 50 the draw covers 0 to 100 and about one in a hundred falls below 1, so the wait
// counts frames, not seconds. Each call draws anew.
bool Cat5_AI::decides() const { return engine::Random::Range(0.0f, 2 * Vitality) < 1; }

void Cat5_AI::setBool(const char* name, bool value) {
    if (animator) animator->SetBool(name, value);
}

Vector3 Cat5_AI::catPosition() const { return P_Cat ? P_Cat->transform()->position() : transform()->position(); }

void Cat5_AI::VisitFields(engine::FieldVisitor& v) const {
    v.Field("OnMove_Flag", OnMove_Flag);
    v.Field("MoveTarget_MoveFlag", MoveTarget_MoveFlag);
    v.Field("speed", speed);
    v.Field("endPosition", endPosition);
    v.Field("moveDirection", moveDirection);
    v.Field("c_state", c_state);
    v.Show("grounded", grounded_);
}

}  // namespace game
