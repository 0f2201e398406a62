#pragma once
// The two dressable figures, "boy_character" and "girl_character": a body of named parts and
// six dress groups ("hairGroup", "upbodyGroup", "downBodyGroup", "glassGroup", "eyesGroup",
// "shoeGroup"), each holding its choices in order, all shown; the dress-up logic shows one.
// Dress pieces that cover a body part follow it (FollowPart), so clips animate only the body.
#include "engine/core/component.h"
#include "engine/core/fields.h"

#include <array>
#include <string>

namespace engine {
class GameObject;
}

namespace game::content {

enum class FigureKind { Boy, Girl };

inline constexpr std::array<const char*, 6> kFigureGroupNames = {"hairGroup", "upbodyGroup", "downBodyGroup",
                                                                "glassGroup", "eyesGroup", "shoeGroup"};
inline constexpr std::array<const char*, 7> kFigurePartNames = {"Torso", "Head", "Arm_L", "Arm_R", "Leg_L", "Leg_R",
                                                               "Neck"};
// Choices per group, in the order of kFigureGroupNames (the glasses also have "none").
inline constexpr std::array<int, 6> kFigureChoiceCounts = {4, 4, 4, 3, 4, 4};

void BuildFigure(engine::GameObject& root, FigureKind kind);

// Shows one choice per group (indices in the order of kFigureGroupNames; for the glasses 0 is
// none and k the k-th pair) and hides the rest, as the dress-up does. False if the figure
// lacks a group or an index is out of range (that group is then left as it was).
bool ShowOutfit(engine::GameObject& figure, const std::array<int, 6>& indices);

}  // namespace game::content

namespace game {
// Keeps a dress piece on the body part it covers: copies the part's local pose every frame
// (pieces and parts have the same parent space, since the groups sit at the figure's origin).
class FollowPart : public engine::Component {
public:
    std::string part;  // name of a direct child of the figure
    void Start() override;
    void LateUpdate() override;
    void VisitFields(engine::FieldVisitor& v) const override { v.Keep(part); }

private:
    engine::Ref<engine::Transform> target_;
};
}  // namespace game
