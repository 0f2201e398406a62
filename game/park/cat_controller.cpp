/*
 * Holds a cat still or lets it wander by switching catAI off and on, with the animator's bools set
 * to match; moveToTarget leaves the standing up to a delayed onCatMoveDone.
 */
#include "game/park/cat_controller.h"

#include "engine/core/fields.h"

namespace game {

void CatController::moveToTarget() {
    // Off first, so that its Update cannot set the walk or the run again after they are cleared.
    if (catAI) catAI->setEnabled(false);
    face();
    setBool("walk", false);
    setBool("run", false);
    setBool("stay", true);
    Invoke(&CatController::onCatMoveDone, kFaceSeconds);
}

void CatController::onCatMoveDone() {
    setBool("stay", false);
    setBool("walkto", false);
    setBool("stand", true);
    face();
}

void CatController::RestartCatAI() {
    // A release before the cat stood up must not stand it up afterwards.
    CancelInvoke(&CatController::onCatMoveDone);
    setBool("stand", false);
    setBool("sitdown", false);
    setBool("lieleft", false);
    setBool("lieright", false);
    setBool("walk", true);
    // Switching off left the trip flags alone, so an unfinished trip goes on to its old
    // endPosition; with none, the first grounded Update clears the walk.
    if (catAI) catAI->setEnabled(true);
}

void CatController::moveToOtherPlace() {
    if (catAI) catAI->setEnabled(false);
    setBool("walk", false);
    setBool("run", false);
    setBool("walkto", false);
}

void CatController::setBool(const char* name, bool value) {
    if (animator) animator->SetBool(name, value);
}

void CatController::face() {
    if (Cat) Cat->setEulerAngles({0, kFacingYaw, 0});
}

void CatController::VisitFields(engine::FieldVisitor& v) const {
    v.Field("Cat_id", Cat_id);
    v.Show("CatType", static_cast<int>(CatType));
    v.Show("wandering", catAI && catAI->enabled());
    v.Show("state", animator ? animator->GetCurrentAnimatorStateInfo(0).name : std::string());
}

}  // namespace game
